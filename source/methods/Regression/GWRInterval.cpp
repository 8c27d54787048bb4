/*
 * Fits a local model at one location and spreads such per-location work over the thread pool.
 * FitAtLocation takes a location through the neighbour search, the design rows and the kernel
 * weights to FitLocation, and only reads the interval it is given. RunInWaves hands out blocks of
 * indices and comes back to the calling thread between waves. NearbyFirstOrder supplies an index
 * order in which successive work items lie close in space.
 */
#include "GWRInterval.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Block
{
    int begin;
    int end;
};

// The bits of v spread to the even places of a 64-bit word.
std::uint64_t Spread(std::uint32_t v)
{
    std::uint64_t x = v;
    // Each step halves the group size and moves the upper half of each group up; v = 3 (binary 11)
    // ends as 5 (binary 101).
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | (x << 2)) & 0x3333333333333333ull;
    x = (x | (x << 1)) & 0x5555555555555555ull;
    return x;
}

} // namespace

QVector<int> NearbyFirstOrder(const QVector<QPointF>& points)
{
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    for (const QPointF& p : points)
        if (std::isfinite(p.x()) && std::isfinite(p.y())) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            bottom = std::min(bottom, p.y());
            top = std::max(top, p.y());
        }
    const double cells = 65535.0;
    // An axis without extent gets scale 0, which avoids a division by zero: its points share cell
    // 0 and the other axis alone decides the order.
    const double sx = right > left && std::isfinite(right - left) ? cells / (right - left) : 0.0;
    const double sy = top > bottom && std::isfinite(top - bottom) ? cells / (top - bottom) : 0.0;
    std::vector<std::pair<std::uint64_t, int>> keyed(points.size());
    for (int i = 0; i < points.size(); ++i) {
        const QPointF& p = points[i];
        // Cells go up to 65535, so the key of a finite point fits in 32 bits and stays below this
        // value.
        std::uint64_t key = ~std::uint64_t(0);
        if (std::isfinite(p.x()) && std::isfinite(p.y())) {
            const auto cx = std::uint32_t(std::clamp((p.x() - left) * sx, 0.0, cells));
            const auto cy = std::uint32_t(std::clamp((p.y() - bottom) * sy, 0.0, cells));
            key = Spread(cx) | (Spread(cy) << 1);
        }
        keyed[i] = { key, i };
    }
    // Points in the same cell have equal keys and are ordered by index, so the result is
    // repeatable.
    std::sort(keyed.begin(), keyed.end());
    QVector<int> order(points.size());
    for (int i = 0; i < points.size(); ++i)
        order[i] = keyed[i].second;
    return order;
}

LocalValues FitAtLocation(const GWRInterval& interval, const QPointF& location, int ownId, double bandwidth,
                          const VariableRows& variables)
{
    const GWRModelLayout& layout = *interval.layout;
    NeighbourSet set;
    LocalDesign design;
    if (!FindNeighbours(interval.tree, interval.grid, location, ownId, ownId >= 0, interval.rule, set)
        || !interval.rows->Local(set.ids, design))
        return LocalValues(layout.sourceColumns.size(), layout.variableCount);
    // The farthest neighbour sets the adaptive bandwidth, so its own weight comes out as zero, or
    // next to it by rounding.
    const double b = interval.kernel == GWRKernel::BisquareAdaptive ? set.farthest : bandwidth;
    QVector<double> weights(design.X.rows());
    for (int r = 0; r < weights.size(); ++r)
        weights[r] = KernelWeight(interval.kernel, set.squaredDistances[design.positions[r]], b);
    return FitLocation(layout, design, weights,
                       variables && layout.variableCount > 0 ? variables(design) : QVector<QVector<double>>());
}

bool RunInWaves(int count, const std::function<void(int)>& work, const std::function<bool(int done)>& poll)
{
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    // Small blocks, many to a wave: the threads wait at the end of a wave for the last block.
    constexpr int BlockSize = 16;
    // With 8 threads a wave is 2048 indices in 128 blocks; a count of 2100 then polls at 2048 and
    // at 2100.
    const int wave = BlockSize * threads * 16;
    for (int start = 0; start < count; start += wave) {
        QVector<Block> blocks;
        const int stop = std::min(count, start + wave);
        for (int b = start; b < stop; b += BlockSize)
            blocks.append({ b, std::min(stop, b + BlockSize) });
        // Blocks until the whole wave is done, so poll sees every index below stop finished. Calls
        // of work overlap, so they must not write to the same data unguarded.
        QtConcurrent::blockingMap(blocks, [&work](const Block& block) {
            for (int i = block.begin; i < block.end; ++i)
                work(i);
        });
        if (!poll(stop))
            return false;
    }
    return true;
}
