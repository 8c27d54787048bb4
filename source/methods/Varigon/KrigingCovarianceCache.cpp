/*
 * Computes covariances between sources, between destinations and from source to destination, for
 * points, raster cells and blocks. Pairs within one side go through one shared routine that picks
 * the calculation by support and remembers cell and block results in that side's own sharded map;
 * point pairs and source to destination pairs are computed anew on each call. Supports farther
 * apart than the model's cut-off are settled by their rectangles before any discretization points
 * are gathered. The batch methods take a shorter path for isotropic points and otherwise fall back
 * on the single-pair methods.
 */
#include "KrigingCovarianceCache.h"

#include "CovariancePairs.h"
#include "KrigingGeometry.h"

#include <QMutexLocker>

#include <stdexcept>

namespace {
// The casts to quint32 keep a negative b from spreading its sign bits over a's half: (1, -1) gives
// 0x00000001FFFFFFFF. The key depends on order, so callers bring a pair into one fixed order
// first.
quint64 PairKey(int a, int b) { return (quint64(quint32(a)) << 32) | quint32(b); }

// As PointDistance squares it before its root.
double SquaredPointDistance(const QPointF& p, const QPointF& q)
{
    const double dx = q.x() - p.x();
    const double dy = q.y() - p.y();
    return dx * dx + dy * dy;
}
} // namespace

// On a miss the value is left untouched.
bool KrigingCovarianceCache::ShardedMap::Find(quint64 key, double& value) const
{
    Shard& shard = ShardOf(key);
    QMutexLocker lock(&shard.mutex);
    auto it = shard.values.find(key);
    if (it == shard.values.end())
        return false;
    value = it->second;
    return true;
}

// The lock is not held between a failed Find and this call, so two threads may compute the same
// pair and both store it. That costs time but not correctness, since the key determines the value.
void KrigingCovarianceCache::ShardedMap::Insert(quint64 key, double value)
{
    Shard& shard = ShardOf(key);
    QMutexLocker lock(&shard.mutex);
    shard.values[key] = value;
}

// Shards are locked one after another, so while other threads insert, the sum need not match the
// map at any single moment.
size_t KrigingCovarianceCache::ShardedMap::Size() const
{
    size_t size = 0;
    for (Shard& shard : mShards) {
        QMutexLocker lock(&shard.mutex);
        size += shard.values.size();
    }
    return size;
}

// The shift by 58 leaves the top 6 bits of the 64-bit product, an index from 0 to 63, so the shift
// and the number of shards have to change together.
KrigingCovarianceCache::ShardedMap::Shard& KrigingCovarianceCache::ShardedMap::ShardOf(quint64 key) const
{
    // Fibonacci hashing spreads neighbouring ids over the shards.
    return mShards[(key * 0x9E3779B97F4A7C15ull) >> 58];
}

// Both sides hold pointers into k rather than copies, so k has to outlive the cache and stay where
// it is.
KrigingCovarianceCache::KrigingCovarianceCache(const KrigingSettings& k) : mSettings(k)
{
    mSource = { k.srcSupport,   &k.srcGeoProps,  &k.srcPoints, &k.srcDiscretization, &k.srcBounds, &k.srcCellGrid,
                k.srcCellWidth, k.srcCellHeight, -1.0 };
    // The closing number is the covariance reported when a block of a pair has no points: 0 here,
    // -1 on the source side.
    mDestination = { k.destSupport,         &k.destGeoProps,  &k.destPoints,
                     &k.destDiscretization, &k.destBounds,    &k.destCellGrid,
                     k.destCellWidth,       k.destCellHeight, 0.0 };
}

size_t KrigingCovarianceCache::CachedCount() const { return mSourceValues.Size() + mDestinationValues.Size(); }

double KrigingCovarianceCache::SourceCovariance(int i, int j) { return Covariance(mSource, mSourceValues, i, j); }

double KrigingCovarianceCache::DestinationCovariance(int i, int j)
{
    return Covariance(mDestination, mDestinationValues, i, j);
}

QPoint KrigingCovarianceCache::CellOffset(const GeoProps& raster, int from, int to)
{
    return QPoint(RasterCellColumn(raster, to) - RasterCellColumn(raster, from),
                  RasterCellRow(raster, to) - RasterCellRow(raster, from));
}

double KrigingCovarianceCache::Covariance(const Side& side, ShardedMap& cache, int i, int j)
{
    const KrigingModel& model = mSettings.model;
    switch (side.support) {
    case 0: {
        // Sameness goes by index, not by place: two different points at one location still ask the
        // model for its covariance at distance 0.
        if (i == j)
            return model.SillSubstitute();
        const QPointF& p = (*side.points)[i];
        const QPointF& q = (*side.points)[j];
        return model.Covariance(PointDistance(p, q), model.IsAnisotropic() ? PointAngle(p, q) : 0.0);
    }
    case 1: {
        if (side.geography->geoType != GeoProps::Raster)
            throw std::logic_error("Expecting raster geography");
        // A cell pair depends on its offset only, kept with its sign: under oblique anisotropy
        // (1, 1) and (1, -1) differ. The offset and its negative are the same pair reversed.
        QPoint offset = CellOffset(*side.geography, i, j);
        // Of an offset and its negative, the one with positive y is kept, or with y = 0 the one
        // with x not negative: (1, -1) becomes (-1, 1) and (-3, 0) becomes (3, 0). Both directions
        // then share one entry.
        if (offset.y() < 0 || (offset.y() == 0 && offset.x() < 0))
            offset = -offset;
        const quint64 key = PairKey(offset.x(), offset.y());
        double value = 0.0;
        if (cache.Find(key, value))
            return value;
        value = ComputeCellCovariance(side, offset.x(), offset.y());
        cache.Insert(key, value);
        return value;
    }
    case 2: {
        // The lower index goes first both in the key and in the computation, so (7, 3) and (3, 7)
        // share one entry and the result does not depend on which was asked for first.
        const quint64 key = PairKey(std::min(i, j), std::max(i, j));
        double value = 0.0;
        if (cache.Find(key, value))
            return value;
        value = ComputeBlockCovariance(side, std::min(i, j), std::max(i, j));
        cache.Insert(key, value);
        return value;
    }
    default: return -1.0;
    }
}

// The cell template is paired with itself, shifted by the offset, so neither cell's own position
// is needed. With cells 30 wide and 20 high, dc = 1 and dr = 2 shift it by (30, -40).
double KrigingCovarianceCache::ComputeCellCovariance(const Side& side, int dc, int dr) const
{
    // Rows count downward, so a positive row offset lies below.
    const QPointF shift(dc * side.cellWidth, -dr * side.cellHeight);
    return MeanCovariance(mSettings.model, *side.cellGrid, *side.cellGrid, shift, -1);
}

double KrigingCovarianceCache::ComputeBlockCovariance(const Side& side, int i, int j) const
{
    const Discretization first = SupportPoints(side, i);
    // This comes before the rectangle test, and an object without points gives -1 here on either
    // side.
    if (i == j)
        return first.isEmpty() ? -1.0 : SupportVariance(mSettings.model, first);
    if (RectToRectDistance(SupportRect(side, i), SupportRect(side, j)) >= mSettings.model.Cutoff())
        return 0.0;
    const Discretization second = SupportPoints(side, j);
    if (first.isEmpty() || second.isEmpty())
        return side.emptyValue;
    return MeanCovariance(mSettings.model, first, second, QPointF(), -1);
}

Discretization KrigingCovarianceCache::SupportPoints(const Side& side, int object) const
{
    if (side.geography->geoType == GeoProps::Raster && side.support == 1) {
        // A copy is moved, because the one template serves every cell. Column 3, row 2 with cells
        // 10 by 5 moves it by (30, -10).
        Discretization points = *side.cellGrid;
        const QPointF shift(RasterCellColumn(*side.geography, object) * side.cellWidth,
                            -RasterCellRow(*side.geography, object) * side.cellHeight);
        for (DiscretizationPoint& p : points) {
            p.x += shift.x();
            p.y += shift.y();
        }
        return points;
    }
    return object < side.discretization->size() ? (*side.discretization)[object] : Discretization();
}

QRectF KrigingCovarianceCache::SupportRect(const Side& side, int object) const
{
    if (side.geography->geoType == GeoProps::Raster)
        return RasterCellRect(*side.geography, object);
    return object < side.bounds->size() ? (*side.bounds)[object] : QRectF();
}

double KrigingCovarianceCache::SupportVariance(const KrigingModel& model, const Discretization& points, int structure)
{
    return MeanCovariance(model, points, points, QPointF(), structure);
}

double KrigingCovarianceCache::SourceDestinationCovariance(int source, int destination, int structure) const
{
    const KrigingModel& model = mSettings.model;
    // A single structure is cut off at its own range, the whole model (negative structure) at the
    // model's.
    const double cutoff = structure < 0 ? model.Cutoff() : model.StructureCutoff(structure);
    const bool sourceIsPoint = mSource.support == 0;
    const bool destinationIsPoint = mDestination.support == 0;
    if (sourceIsPoint && destinationIsPoint) {
        const QPointF& p = (*mSource.points)[source];
        const QPointF& q = (*mDestination.points)[destination];
        return model.Covariance(structure, PointDistance(p, q), model.IsAnisotropic() ? PointAngle(p, q) : 0.0);
    }
    if (sourceIsPoint) {
        const QPointF& p = (*mSource.points)[source];
        if (PointToRectDistance(p, SupportRect(mDestination, destination)) >= cutoff)
            return 0.0;
        return MeanCovariance(model, p, SupportPoints(mDestination, destination), QPointF(), structure);
    }
    // The point is passed first although it is the destination, as the overload expects; the
    // covariance is the same from either end.
    if (destinationIsPoint) {
        const QPointF& q = (*mDestination.points)[destination];
        if (PointToRectDistance(q, SupportRect(mSource, source)) >= cutoff)
            return 0.0;
        return MeanCovariance(model, q, SupportPoints(mSource, source), QPointF(), structure);
    }
    if (RectToRectDistance(SupportRect(mSource, source), SupportRect(mDestination, destination)) >= cutoff)
        return 0.0;
    return MeanCovariance(model, SupportPoints(mSource, source), SupportPoints(mDestination, destination), QPointF(),
                          structure);
}

void KrigingCovarianceCache::SourceCovariances(const int* first, const int* second, double* values, int count)
{
    const KrigingModel& model = mSettings.model;
    // The short path hands the model squared distances only, which carry no direction, so an
    // anisotropic model has to go pair by pair.
    if (mSource.support != 0 || model.IsAnisotropic()) {
        for (int k = 0; k < count; ++k)
            values[k] = SourceCovariance(first[k], second[k]);
        return;
    }
    const QVector<QPointF>& points = *mSource.points;
    for (int k = 0; k < count; ++k)
        values[k] = SquaredPointDistance(points[first[k]], points[second[k]]);
    // The squared distances in values are replaced in place by covariances. The sills must be
    // written afterwards, or they would be read as distances.
    model.CovariancesAtSquaredLags(values, values, count);
    // A point with itself is the sill, whatever the nugget.
    for (int k = 0; k < count; ++k)
        if (first[k] == second[k])
            values[k] = model.SillSubstitute();
}

// Sources and destinations are numbered separately, so equal indices mean nothing here and no sill
// is put in: a source lying on the destination gets the model's value at distance 0.
void KrigingCovarianceCache::SourceDestinationCovariances(const int* sources, int count, int destination,
                                                          double* values) const
{
    const KrigingModel& model = mSettings.model;
    if (mSource.support != 0 || mDestination.support != 0 || model.IsAnisotropic()) {
        for (int k = 0; k < count; ++k)
            values[k] = SourceDestinationCovariance(sources[k], destination);
        return;
    }
    const QVector<QPointF>& points = *mSource.points;
    const QPointF& q = (*mDestination.points)[destination];
    for (int k = 0; k < count; ++k)
        values[k] = SquaredPointDistance(points[sources[k]], q);
    model.CovariancesAtSquaredLags(values, values, count);
}
