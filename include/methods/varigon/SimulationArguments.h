#pragma once
// The arguments of a sequential Gaussian simulation run, in the order the simulation dialog and
// the neutral-model dialog pass them.

#include <QList>
#include <QString>

struct SimulationArguments
{
    // -1: an unconditional simulation.
    int srcDatasetId = -1;
    bool srcCustomCentroids = false;
    int srcCentroidPointDataset = -1;
    // 1 centroids, 2 a discretization geography, 3 random points.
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
    int seed = 0;
    // Mode A: a new random path for every realization; mode B: one path and one set of systems.
    bool newPathPerRealization = true;
    // 0 no secondary information, 1 with it.
    int estimationType = 0;
    // 0 simple, 1 ordinary, otherwise trend.
    int basicKrigingType = 0;
    // 0 X, 1 Y, 2 X-X, 3 X-Y, 4 Y-Y.
    QList<int> trendComponents;
    // 0 simple kriging with local means, otherwise external drifts.
    int secondaryKind = 0;
    int localMeanDatasetId = -1;
    int varianceDatasetId = -1;
    int srcDrift[3] = { -1, -1, -1 };
    int destDrift[3] = { -1, -1, -1 };
    int searchType = 0;
    int minObservations = 0;
    int maxObservations = 16;
    int maxSimulatedValues = 16;
    // 0 Euclidean, otherwise the variogram model.
    int distanceMetric = 0;
    double majorRadius = 0.0;
    double minorRadius = 0.0;
    // Radians.
    double azimuth = 0.0;
    bool backTransform = false;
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
    int realizations = 1;
    bool writeMatrixFile = false;
    QString matrixFilePath;
    // Set only when the user was asked and agreed: a run never replaces an existing file unasked.
    bool replaceMatrixFile = false;
    QString outputFolder;
    QString outputName;

    bool Conditional() const { return srcDatasetId >= 0; }
};
