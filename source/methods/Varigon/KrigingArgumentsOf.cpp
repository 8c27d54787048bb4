/*
 * Translates the arguments of a simulation into those of a kriging run, field by field, so that
 * the kriging preparation can serve both. Most settings are copied unchanged; the rest are adapted
 * where the two sides express a setting differently, such as the azimuth, which goes from radians
 * to degrees (pi / 2 becomes 90). The input is only read and the result is returned by value.
 */
#include "KrigingArgumentsOf.h"

#include <cmath>

KrigingArguments KrigingArgumentsOf(const SimulationArguments& s)
{
    KrigingArguments a;
    a.srcDatasetId = s.srcDatasetId;
    a.srcCustomCentroids = s.srcCustomCentroids;
    a.srcCentroidPointDataset = s.srcCentroidPointDataset;
    // An unconditional simulation gets source scheme 1 whatever its own setting says.
    a.srcDiscScheme = s.Conditional() ? s.srcDiscScheme : 1;
    a.srcDiscGeography = s.srcDiscGeography;
    a.srcDiscPointLimit = s.srcDiscPointLimit;
    a.srcDiscWeightDataset = s.srcDiscWeightDataset;
    a.srcRandomPointCount = s.srcRandomPointCount;
    a.destGeographyId = s.destGeographyId;
    a.maskDatasetId = s.maskDatasetId;
    a.destCustomCentroids = s.destCustomCentroids;
    a.destCentroidPointDataset = s.destCentroidPointDataset;
    a.destDiscScheme = s.destDiscScheme;
    a.destDiscGeography = s.destDiscGeography;
    a.destDiscPointLimit = s.destDiscPointLimit;
    a.destDiscWeightDataset = s.destDiscWeightDataset;
    a.destRandomPointCount = s.destRandomPointCount;
    a.estimationType = s.estimationType;
    // Types 0 and 1 pass through and every other value becomes 2, so a simulation type of 4 also
    // arrives as 2.
    a.basicKrigingType = s.basicKrigingType == 0 || s.basicKrigingType == 1 ? s.basicKrigingType : 2;
    // Simulated values are normal scores: simple kriging is around 0.
    a.globalMean = 0.0;
    // The simulation lists its trend terms by number where kriging has one flag for each: a list
    // of 0 and 3 sets trendX and trendXY and clears the other three.
    a.trendX = s.trendComponents.contains(0);
    a.trendY = s.trendComponents.contains(1);
    a.trendXX = s.trendComponents.contains(2);
    a.trendXY = s.trendComponents.contains(3);
    a.trendYY = s.trendComponents.contains(4);
    a.useExternalDrifts = s.secondaryKind;
    a.localMeanDatasetId = s.localMeanDatasetId;
    a.localMeanVarianceDatasetId = s.varianceDatasetId;
    for (int d = 0; d < 3; ++d) {
        a.srcDrift[d] = s.srcDrift[d];
        a.destDrift[d] = s.destDrift[d];
    }
    a.searchType = s.searchType;
    a.minObservations = s.minObservations;
    a.maxObservations = s.maxObservations;
    a.distanceMetric = s.distanceMetric;
    a.majorRadius = s.majorRadius;
    // With the variogram metric the one radius is the major one.
    a.minorRadius = s.distanceMetric == 0 ? s.minorRadius : s.majorRadius;
    // The kriging run takes its azimuth in degrees.
    a.azimuth = s.azimuth * 180.0 / M_PI;
    a.startTime = s.startTime;
    a.endTime = s.endTime;
    a.outputFolder = s.outputFolder;
    return a;
}
