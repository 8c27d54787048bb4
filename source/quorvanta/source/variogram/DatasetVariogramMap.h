#pragma once
// The variogram map of a dataset of the project at one time: reads the dataset's values (and the
// mean, weight or population dataset's), the objects' places or the raster grid, into the input
// of the map's calculation.

#include "DataId.h"
#include "variogram/VariogramMapCalculation.h"

struct VariogramMapRequest
{
    DataId dataset;
    DataId estimatorDataset;
    int realization = 0;
    int populationDenominator = 1;
    // A time inside the time stamp computed.
    qint64 time = 0;
    int estimator = Traditional;
    int columns = 0;
    int rows = 0;
    double binSize = 0.0;
    QSet<quint64> excluded;
    // A raster's pixels are paired by their offsets within these extents unless custom centroids
    // place them.
    QVector<int> searchExtents;
    bool useCustomCentroids = false;
    // One place per object (a raster's only with custom centroids).
    QVector<QPointF> centroids;
    int skip = 1;
};

class DatasetVariogramMap
{
public:
    // Fills the calculation's input; the reason why there is no map to compute, or an empty text.
    static QString Prepare(const VariogramMapRequest& request, VariogramMapInput& input);
};
