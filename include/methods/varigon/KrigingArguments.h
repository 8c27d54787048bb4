#pragma once
// The arguments of a univariate kriging run, which the host's method call passes as 67 values in
// the order of the kriging dialog.

#include <QString>

struct KrigingArguments
{
    // Values of a host call: exactly this many, no more and no fewer.
    static constexpr int ValueCount = 67;

    int srcDatasetId = -1;
    bool srcCustomCentroids = false;
    int srcCentroidPointDataset = -1;
    int srcDiscScheme = 1;
    int srcDiscGeography = -1;
    int srcDiscPointLimit = 0;
    int srcDiscWeightDataset = -1;
    int srcRandomPointCount = 0;
    int destGeographyId = -1;
    int maskDatasetId = -1;
    bool destCustomCentroids = false;
    int destCentroidPointDataset = -1;
    int destDiscScheme = 1;
    int destDiscGeography = -1;
    int destDiscPointLimit = 0;
    int destDiscWeightDataset = -1;
    int destRandomPointCount = 0;
    int populationAdjustment = 0;
    int populationDatasetId = -1;
    int populationDenominator = 1;
    int estimationType = 0;
    int basicKrigingType = 1;
    double globalMean = 0.0;
    bool trendX = false;
    bool trendY = false;
    bool trendXX = false;
    bool trendXY = false;
    bool trendYY = false;
    bool factorial = false;
    int useExternalDrifts = 0;
    int localMeanDatasetId = -1;
    int localMeanVarianceDatasetId = -1;
    int srcDrift[3] = { -1, -1, -1 };
    int destDrift[3] = { -1, -1, -1 };
    int variogramModelId = -1;
    bool useWeightSet = false;
    int weightSetId = -1;
    int searchType = 0;
    int minObservations = 0;
    int maxObservations = 16;
    int distanceMetric = 0;
    double majorRadius = 0.0;
    double minorRadius = 0.0;
    double azimuth = 0.0;
    bool backTransform = false;
    QString backTransformFunction;
    int btReferenceDatasetId = -1;
    int btWeightDatasetId = -1;
    double minSimulatedValue = 0.0;
    double maxSimulatedValue = 0.0;
    bool useLowerTail = false;
    double lowerTailExponent = 1.0;
    bool useUpperTail = false;
    int upperTailType = 0;
    double upperTailExponent = 1.0;
    qint64 startTime = 0;
    qint64 endTime = 0;
    bool outputTrendCoefficients = false;
    bool writeMatrixFile = false;
    QString matrixFilePath;
    // Set only when the user was asked and agreed: a run never replaces an existing file unasked.
    bool replaceMatrixFile = false;
    QString outputFolder;
    QString estimateName;
    QString varianceName;
    bool logNewDatasets = true;
};
