#pragma once
// The empirical variogram of a dataset of the project at one time: reads the dataset's values (and
// the mean, weight or population dataset's), the objects' places or the raster grid, and hands them
// to the calculation. Without a progress of its own it reports through the shared progress service,
// and only when that service shows a progress dialog.

#include "DataId.h"
#include "EmpiricalVariogramCalculation.h"

struct VariogramRequest
{
    DataId dataset;
    DataId estimatorDataset;
    int realization = 0;
    int populationDenominator = 1;
    // A time inside the time stamp computed.
    qint64 time = 0;
    int estimator = Traditional;
    VariogramBounds bins;
    VariogramBounds angles;
    // Must hold the instant stamp of the time.
    ExcludedPairs excludedDataPairs;
    // A raster's search window and offset tables (VariogramRasterWindow), read without custom centroids.
    QVector<int> searchExtents;
    QVector<float> pixelOffsetAngles;
    QVector<float> pixelOffsetDistances;
    bool useCustomCentroids = false;
    // Object places per instant stamp; a raster's only with custom centroids.
    QMap<TimeStamp, QVector<QPointF>> centroids;
    int skip = 1;
    int threads = 0;
};

class DatasetVariogram
{
public:
    // False when the dataset is -1 (outputs untouched) or the user cancelled. A request that cannot
    // be computed (no values at the time, a dataset that is not numeric, a missing estimator dataset)
    // gives empty bins, true and the reason in problem.
    static bool Calculate(const VariogramRequest& request, VariogramProgress* progress, QVector<int>& binCounts,
                          QVector<QPair<double, double>>& values, VELT_MissingData& missingData,
                          QString* problem = nullptr);

    // Reads the request's values and places into the calculation's input and makes the record of the
    // missing objects; the reason why nothing can be computed, or an empty text.
    static QString Prepare(const VariogramRequest& request, VariogramPairInput& input, VELT_MissingData& missingData);

    // The level of the variance line for the request's dataset, estimator and time.
    static double DataVariance(const VariogramRequest& request);

    // The values at the time as doubles, with false for an object without a value; false when the
    // dataset has no numeric values there.
    static bool ReadValues(const DataId& dataset, qint64 time, int realization, QVector<double>& values,
                           QVector<bool>& present);
    // The dataset's values and, with an estimator dataset, that one's, an object present only where
    // both have a value; the reason why they cannot be read, or an empty text.
    static QString ReadWithEstimatorValues(const DataId& dataset, const DataId& estimatorDataset, qint64 time,
                                           int realization, QVector<double>& values, QVector<double>& secondValues,
                                           QVector<bool>& present);
};
