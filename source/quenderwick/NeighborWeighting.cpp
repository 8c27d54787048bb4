#include "NeighborWeighting.h"

#include "velt_error.h"

#include <cmath>
#include <vector>

namespace {
// 1 / (1 + the number of neighbours strictly nearer), with distances compared as T.
template <class T>
double RankWeight(const QVector<neighborDatum>& row, int i)
{
    const T own = static_cast<T>(row[i].distance);
    int nearer = 0;
    for (const neighborDatum& other : row)
        if (static_cast<T>(other.distance) < own)
            ++nearer;
    return 1.0 / (1 + nearer);
}

// Constant weights are the base weights and standardized ones the base weights over their total;
// any other type comes from the kind's own rule, which answers false for a type it does not know.
template <class Rule>
void ApplyWeights(QVector<neighborDatum>& kept, const std::vector<double>& base, spatialWeightType type, Rule rule)
{
    double total = 0.0;
    for (double w : base)
        total += w;
    for (int i = 0; i < kept.size(); ++i) {
        double w = 0.0;
        if (type == ConstantWeights)
            w = base[static_cast<size_t>(i)];
        else if (type == StandardizedWeights)
            w = base[static_cast<size_t>(i)] / total;
        else if (!rule(i, w))
            VELT_FAIL("Invalid weight set type");
        kept[i].weight = static_cast<float>(w);
    }
}
} // namespace

QVector<neighborDatum> NeighborWeighting::Reweigh(const QVector<neighborDatum>& row,
                                                  const VELT_MissingData& missing) const
{
    QVector<neighborDatum> kept;
    kept.reserve(row.size());
    for (const neighborDatum& datum : row)
        if (!missing.isMissing(datum.id))
            kept.append(datum);
    if (rasterGeography)
        WeighPixels(kept);
    else if (neighborType == PolygonContiguity)
        WeighPolygons(kept);
    else if (neighborType == NearestNeighbors || neighborType == RangeNeighbors)
        WeighPoints(kept);
    return kept;
}

void NeighborWeighting::WeighPixels(QVector<neighborDatum>& kept) const
{
    ApplyWeights(kept, std::vector<double>(static_cast<size_t>(kept.size()), 1.0), weightType, [&](int i, double& w) {
        if (weightType == InverseDistanceRankWeights)
            w = RankWeight<double>(kept, i);
        else if (weightType == InverseDistanceWeights)
            w = inverseDistanceNumerator
                / (std::pow(static_cast<double>(kept[i].distance), inverseDistancePower) + 1.0);
        else
            return false;
        return true;
    });
}

void NeighborWeighting::WeighPolygons(QVector<neighborDatum>& kept) const
{
    double total = 0.0;
    for (const neighborDatum& datum : kept)
        total += datum.distance;
    ApplyWeights(kept, std::vector<double>(static_cast<size_t>(kept.size()), 1.0), weightType, [&](int i, double& w) {
        const double b = kept[i].distance;
        if (weightType == BorderLengthWeights)
            w = b;
        else if (weightType == StandardizedBorderLengthWeights)
            w = total == 0.0 ? 0.0 : b / total;
        else
            return false;
        return true;
    });
}

void NeighborWeighting::WeighPoints(QVector<neighborDatum>& kept) const
{
    const int n = kept.size();
    std::vector<double> base(static_cast<size_t>(n), 1.0);
    // More than k nearest neighbours means ties at the k-th distance (rows are in ascending
    // distance): the tied neighbours share what is left of k.
    if (neighborType == NearestNeighbors && n > neighborCount) {
        const float last = kept[n - 1].distance;
        int tied = 0;
        for (int i = n - 1; i >= 0 && std::fabs(kept[i].distance - last) < 1e-14f; --i)
            ++tied;
        if (tied > 0) {
            const double share = 1.0 - static_cast<double>(n - neighborCount) / tied;
            for (int i = n - tied; i < n; ++i)
                base[static_cast<size_t>(i)] = share;
        }
    }
    ApplyWeights(kept, base, weightType, [&](int i, double& w) {
        if (weightType == InverseDistanceRankWeights) {
            w = RankWeight<float>(kept, i);
        } else if (weightType == InverseDistanceWeights) {
            // Point rows hold squared distances.
            w = inverseDistanceNumerator / (std::pow(std::sqrt(kept[i].distance), inverseDistancePower) + 1.0);
        } else {
            return false;
        }
        return true;
    });
}
