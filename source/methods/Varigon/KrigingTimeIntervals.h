#pragma once
// The time intervals in which a kriging or simulation run can estimate: those where the variogram
// model, the source data, both geographies and every optional input exist together.

#include "varigon/KrigingArguments.h"
#include "PluginAPI.h"

#include <QVector>

// What narrows the intervals. Dataset and geography ids of -1 mean none.
struct KrigingTimeInputs
{
    qint64 start = 0;
    qint64 end = 0;
    QVector<Interval> srcObjectTimes;
    int srcDatasetId = -1;
    QVector<Interval> destObjectTimes;
    int maskDatasetId = -1;
    const VariogramModelProps* model = nullptr;
    // One side's centroids and discretization: scheme 1 centroids, 2 a discretization geography,
    // 3 random points.
    struct Support
    {
        bool customCentroids = false;
        int centroidDataset = -1;
        int discScheme = 1;
        int discGeography = -1;
        int discWeightDataset = -1;
    } src, dest;
    int populationAdjustment = 0;
    int populationDatasetId = -1;
    int estimationType = 0;
    bool externalDrifts = false;
    int localMeanDatasetId = -1;
    int localMeanVarianceDatasetId = -1;
    int srcDrift[3] = { -1, -1, -1 };
    int destDrift[3] = { -1, -1, -1 };
};

// The inputs of a univariate kriging call; the object times are read from the two geographies.
KrigingTimeInputs KrigingTimeInputsOf(const KrigingArguments& arguments, const VariogramModelProps* model);

// Empty when the inputs share no time. Dataset times are those of realization 0; the last step
// keeps only what lies in [start, end], both ends included.
QVector<Interval> KrigingTimeIntervals(const KrigingTimeInputs& inputs);
