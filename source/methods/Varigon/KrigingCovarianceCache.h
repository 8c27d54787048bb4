#pragma once
// The covariances of one kriging interval between sources, between destinations and from sources
// to destinations, for points, raster cells and blocks. Point pairs are computed on every call;
// the averages over the discretization of cells and blocks are computed once and kept, in maps
// split into shards with a lock each, so that many workers read and fill them at once. A value
// does not depend on which worker computed it.

#include "KrigingModel.h"
#include "KrigingSettings.h"

#include <QMutex>
#include <QPoint>
#include <QRectF>

#include <array>
#include <unordered_map>

class KrigingCovarianceCache
{
public:
    // The settings must outlive the cache and stay unchanged while it is used.
    explicit KrigingCovarianceCache(const KrigingSettings& kSettings);
    KrigingCovarianceCache(const KrigingCovarianceCache&) = delete;
    KrigingCovarianceCache& operator=(const KrigingCovarianceCache&) = delete;

    // Symmetric; -1 for a block without discretization points.
    double SourceCovariance(int i, int j);
    // Symmetric; a block without discretization points is uncorrelated with the others.
    double DestinationCovariance(int i, int j);
    // The source object with the destination point, cell or block (structure -1: the whole model);
    // -1 when a block has no discretization points.
    double SourceDestinationCovariance(int source, int destination, int structure = -1) const;

    // SourceCovariance(first[k], second[k]) for every k, the same doubles; the pairs of point
    // sources of a model without anisotropy are computed a few at a time.
    void SourceCovariances(const int* first, const int* second, double* values, int count);
    // SourceDestinationCovariance(sources[k], destination) for every k, the same doubles.
    void SourceDestinationCovariances(const int* sources, int count, int destination, double* values) const;
    // Whether SourceCovariance(i, j) and SourceCovariance(j, i) are always the same double: a pair
    // of points under anisotropy is measured in its own direction.
    bool SourceCovarianceIsSymmetric() const { return mSource.support != 0 || !mSettings.model.IsAnisotropic(); }

    // Values computed and kept so far, of both sides.
    size_t CachedCount() const;

    // The mean covariance within one support: a cell's grid or a block's points, every ordered pair.
    static double SupportVariance(const KrigingModel& model, const Discretization& points, int structure = -1);

private:
    struct Side
    {
        int support = 0;
        const GeoProps* geography = nullptr;
        const QVector<QPointF>* points = nullptr;
        const QVector<Discretization>* discretization = nullptr;
        const QVector<QRectF>* bounds = nullptr;
        const Discretization* cellGrid = nullptr;
        double cellWidth = 0.0;
        double cellHeight = 0.0;
        // What an empty block gives.
        double emptyValue = -1.0;
    };

    class ShardedMap
    {
    public:
        bool Find(quint64 key, double& value) const;
        void Insert(quint64 key, double value);
        size_t Size() const;

    private:
        struct Shard
        {
            mutable QMutex mutex;
            std::unordered_map<quint64, double> values;
        };
        Shard& ShardOf(quint64 key) const;

        static constexpr int ShardCount = 64;
        mutable std::array<Shard, ShardCount> mShards;
    };

    double Covariance(const Side& side, ShardedMap& cache, int i, int j);
    double ComputeCellCovariance(const Side& side, int dc, int dr) const;
    double ComputeBlockCovariance(const Side& side, int i, int j) const;
    // The cell's grid (the first cell's, moved) or the block's own points.
    Discretization SupportPoints(const Side& side, int object) const;
    QRectF SupportRect(const Side& side, int object) const;
    // A cell's offset to another, in cells, with rows counted downward.
    static QPoint CellOffset(const GeoProps& raster, int from, int to);

    const KrigingSettings& mSettings;
    Side mSource;
    Side mDestination;
    ShardedMap mSourceValues;
    ShardedMap mDestinationValues;
};
