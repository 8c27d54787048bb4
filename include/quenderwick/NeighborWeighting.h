#pragma once
// The weighting rule of a computed spatial weight set: turns a row of neighbours (ids, angles and
// the distances or border lengths the weights derive from) into weights, leaving out the neighbours
// a missing-value record marks. Used when rows are computed and again when they are read while
// objects are missing.

#include "quenderwick_export.h"

#include "SpatialWeightTypes.h"
#include "VELT_MissingData.h"
#include "neighborDatum.h"

#include <QVector>

class QUENDERWICK_EXPORT NeighborWeighting
{
public:
    bool rasterGeography = false;
    neighborMethodType neighborType = CustomNeighbors;
    spatialWeightType weightType = CustomWeights;
    // k of a nearest-neighbour set.
    int neighborCount = 0;
    double inverseDistanceNumerator = 1.0;
    double inverseDistancePower = 1.0;

    // The kept neighbours in their order with new weights; id, angle and distance unchanged.
    // A weight type the kind of set does not support raises "Invalid weight set type"; rows of
    // custom rules keep their stored weights.
    QVector<neighborDatum> Reweigh(const QVector<neighborDatum>& row, const VELT_MissingData& missing) const;

private:
    void WeighPixels(QVector<neighborDatum>& kept) const;
    void WeighPolygons(QVector<neighborDatum>& kept) const;
    void WeighPoints(QVector<neighborDatum>& kept) const;
};
