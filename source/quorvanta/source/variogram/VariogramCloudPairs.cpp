/*
 * Builds the cloud's pairs in two parallel passes over the placed objects that have values. The
 * first pass only counts each ego's neighbours; the total fixes one thinning step and a memory
 * estimate before a pair is stored. The second pass finds the same neighbours again, thins them
 * per ego and writes the results to a separate vector per block. Joining those vectors in block
 * order makes the result independent of which thread handled which block. Progress runs from 0 to
 * 50 percent in the first pass and from 50 to 100 in the second, and a stop in either ends the run
 * as Cancelled.
 */
#include "variogram/VariogramCloudPairs.h"

#include "EmpiricalVariogramCalculation.h"
#include "VariogramWorkers.h"

#include "KR_PointTree.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <numeric>

namespace {

constexpr qint64 kThinningTarget = 100000;
constexpr double kDegree = 3.141592653589793 / 180.0;

// The two vectors run in parallel: ids holds the object index of the point at the same place.
// Indices are appended in ascending order, so walking the egos in sequence also walks the object
// indices upwards, which the final pair order relies on.
struct Egos
{
    QVector<QPointF> points;
    QVector<int> ids;
};

Egos ValidObjects(const VariogramCloudInput& input)
{
    Egos egos;
    // Arrays of unequal length are cut to the shortest, so the reads below stay in range.
    const int count = std::min({ input.positions.size(), input.values.size(), input.present.size() });
    for (int i = 0; i < count; ++i) {
        const QPointF& p = input.positions.at(i);
        if (input.present.at(i) && std::isfinite(input.values.at(i)) && std::isfinite(p.x()) && std::isfinite(p.y())) {
            egos.points.append(p);
            egos.ids.append(i);
        }
    }
    return egos;
}

// Runs work(first, end) over blocks of the egos on the workers; the calling thread reports the
// blocks done as percent from..to. False when the progress asked to stop.
template <class Work>
bool InBlocks(int items, int threads, VariogramProgress* progress, int from, int to, const Work& work)
{
    // At least 16 egos go into a block and there are at most 512 blocks: 10,000 egos give blocks
    // of 20 and 500 blocks. The second pass of Run repeats this formula to size its output, so
    // both must change together.
    const int blockSize = std::max(16, (items + 511) / 512);
    const int blocks = (items + blockSize - 1) / blockSize;
    std::atomic<int> next { 0 };
    std::atomic<int> done { 0 };
    std::atomic<bool> stop { false };
    VariogramWorkers::Run(threads, [&](bool onCaller) {
        // The atomic counter hands each block to exactly one thread. A stop is noticed only
        // between blocks, so a block already begun is finished.
        for (int block = next++; block < blocks && !stop; block = next++) {
            const int first = block * blockSize;
            work(block, first, std::min(items, first + blockSize));
            const int finished = ++done;
            // Widened before multiplying. With 250 of 500 blocks done in the range 50 to 100 this
            // reports 75.
            if (onCaller && progress && !progress->Continue(from + int(qint64(finished) * (to - from) / blocks)))
                stop = true;
        }
    });
    // The workers may have taken every block before the calling thread reported one.
    if (!stop && progress && !progress->Continue(to))
        stop = true;
    return !stop;
}

} // namespace

// Integer division, so the step grows in whole numbers: 199,999 pairs give 1, 250,000 give 2 and
// 1,000,000 give 10.
qint64 VariogramCloudPairs::ThinningStep(qint64 total) { return std::max<qint64>(1, total / kThinningTarget); }

bool VariogramCloudPairs::InDirection(const VariogramCloudInput& input, const QPointF& offset)
{
    // A window of 90 degrees either side covers every axis, so the bandwidth is not applied
    // either.
    if (input.tolerance >= 90.0)
        return true;
    const double theta = input.angle * kDegree;
    const double tolerance = input.tolerance * kDegree;
    // The axis of the pair against the direction's, both taken modulo a half turn.
    double u = std::fmod(std::atan2(offset.y(), offset.x()) - theta, 3.141592653589793);
    if (u < 0)
        u += 3.141592653589793;
    // The remainder lies between 0 and a half turn, and the smaller way round is the angle between
    // the two axes. For a direction of 10 degrees and an offset at 170, u is 160 and the axes are
    // 20 apart, so a tolerance of 25 accepts the pair.
    if (std::min(u, 3.141592653589793 - u) > tolerance)
        return false;
    if (input.bandwidth <= 0)
        return true;
    double band;
    // The tangent has no usable value for a vertical direction, where the distance from the line
    // is simply the horizontal offset. Otherwise it is the distance from the line y = t * x: at 45
    // degrees the offset (3, 1) lies 2 / sqrt(2), about 1.41, away.
    if (std::abs(input.angle) == 90.0) {
        band = std::abs(offset.x());
    } else {
        const double t = std::tan(theta);
        band = std::abs(offset.x() * t - offset.y()) / std::sqrt(t * t + 1);
    }
    return band <= input.bandwidth;
}

std::vector<int> VariogramCloudPairs::Thin(const std::vector<double>& squaredDistances,
                                           const std::vector<double>& differences, qint64 k)
{
    const int count = int(squaredDistances.size());
    std::vector<int> kept;
    if (k <= 1 || count == 0) {
        kept.resize(size_t(count));
        std::iota(kept.begin(), kept.end(), 0);
        return kept;
    }
    // One mark per candidate merges both rankings, so a pair chosen by distance and by difference
    // is kept once. With 5 candidates and k = 2, each ranking marks ranks 0, 2 and 4. An ego with
    // any candidates therefore keeps at least one.
    std::vector<char> take(static_cast<size_t>(count), 0);
    std::vector<int> order(static_cast<size_t>(count));
    for (const std::vector<double>* key : { &squaredDistances, &differences }) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [key](int a, int b) { return (*key)[size_t(a)] < (*key)[size_t(b)]; });
        for (int rank = 0; rank < count; ++rank)
            if (rank % k == 0 || rank == count - 1)
                take[size_t(order[size_t(rank)])] = 1;
    }
    for (int i = 0; i < count; ++i)
        if (take[size_t(i)])
            kept.push_back(i);
    return kept;
}

VariogramCloudPairs::Outcome VariogramCloudPairs::Run(const VariogramCloudInput& input, VariogramProgress* progress,
                                                      std::vector<VariogramCloudPair>& pairs, qint64* total)
{
    // Cleared before any early return, so a caller never sees the pairs of an earlier run.
    pairs.clear();
    if (total)
        *total = 0;
    try {
        const Egos egos = ValidObjects(input);
        const int n = egos.ids.size();
        if (n == 0)
            return NoObjects;
        KR_PointTree tree;
        tree.SetPoints(egos.points, egos.ids);
        const double range = std::max(0.0, input.range);
        const double squaredRange = range * range;
        // The query reaches a little further than the range, which the pair test itself applies.
        const double reach = range * (1.0 + 1e-9);

        // The neighbours of an ego with a higher index, in the window, ascending.
        auto neighbours = [&](int e, QVector<int>& near, std::vector<int>& kept) {
            const int a = egos.ids.at(e);
            const QPointF p = egos.points.at(e);
            kept.clear();
            tree.GetRangeNeighbors(p, reach, a, near);
            for (int b : near) {
                // Each pair turns up from both of its ends; accepting only the higher index keeps
                // it once, with the lower index as ego.
                if (b <= a)
                    continue;
                const QPointF d = input.positions.at(b) - p;
                if (d.x() * d.x() + d.y() * d.y() <= squaredRange && InDirection(input, d))
                    kept.push_back(b);
            }
            // Sorting makes the order independent of how the tree returns its hits. It also
            // settles ties in Thin, which keep their candidate order.
            std::sort(kept.begin(), kept.end());
        };

        // First the count, which decides the thinning; then the pairs of each ego, found again.
        std::vector<qint64> counts(size_t(n), 0);
        if (!InBlocks(n, input.threads, progress, 0, 50, [&](int, int first, int end) {
                QVector<int> near;
                std::vector<int> kept;
                for (int e = first; e < end; ++e) {
                    neighbours(e, near, kept);
                    counts[size_t(e)] = qint64(kept.size());
                }
            }))
            return Cancelled;
        const qint64 all = std::accumulate(counts.begin(), counts.end(), qint64(0));
        // Set before the memory check, so the total is also known when the budget refuses the
        // cloud or the second pass is stopped.
        if (total)
            *total = all;
        const qint64 k = ThinningStep(all);
        // An estimate of the pairs kept: two rankings of all / k each, plus two per ego for the
        // ends. A million pairs among 5,000 egos give k = 10 and 210,000 expected pairs.
        const qint64 expected = k == 1 ? all : std::min<qint64>(all, 2 * (all / k) + 2 * qint64(n));
        if (expected * qint64(sizeof(VariogramCloudPair)) > input.memoryBudget)
            return OutOfMemory;

        const int blockSize = std::max(16, (n + 511) / 512);
        // Each block writes only its own vector, so the threads need no lock.
        std::vector<std::vector<VariogramCloudPair>> blocks(size_t((n + blockSize - 1) / blockSize));
        std::atomic<bool> outOfMemory { false };
        const bool completed = InBlocks(n, input.threads, progress, 50, 100, [&](int block, int, int end) {
            try {
                std::vector<VariogramCloudPair>& out = blocks[size_t(block)];
                const int first = block * blockSize;
                QVector<int> near;
                std::vector<int> kept;
                std::vector<double> squared, differences;
                for (int e = first; e < end; ++e) {
                    neighbours(e, near, kept);
                    const int a = egos.ids.at(e);
                    const QPointF p = egos.points.at(e);
                    const double value = input.values.at(a);
                    squared.clear();
                    differences.clear();
                    for (int b : kept) {
                        const QPointF d = input.positions.at(b) - p;
                        // Squared distances and absolute differences rank the pairs just as
                        // distance and semivariance would, so the root is taken only for pairs
                        // that are kept.
                        squared.push_back(d.x() * d.x() + d.y() * d.y());
                        differences.push_back(std::abs(value - input.values.at(b)));
                    }
                    for (int i : Thin(squared, differences, k)) {
                        const double difference = value - input.values.at(kept[size_t(i)]);
                        out.push_back(
                            { a, kept[size_t(i)], std::sqrt(squared[size_t(i)]), difference * difference * 0.5 });
                    }
                }
            } catch (const std::bad_alloc&) {
                // The exception is caught within the work itself and passed on as a flag, which
                // Run reads once the workers are done.
                outOfMemory = true;
            }
        });
        // Tested before completed, so a memory failure is reported as such even when the progress
        // also asked to stop.
        if (outOfMemory) {
            blocks.clear();
            return OutOfMemory;
        }
        if (!completed)
            return Cancelled;
        size_t size = 0;
        for (const auto& block : blocks)
            size += block.size();
        pairs.reserve(size);
        for (auto& block : blocks) {
            pairs.insert(pairs.end(), block.begin(), block.end());
            // Swapping with an empty vector releases the block's memory at once, which clear would
            // not do, so the copies do not pile up while joining.
            std::vector<VariogramCloudPair>().swap(block);
        }
        return Built;
    } catch (const std::bad_alloc&) {
        pairs.clear();
        // Gives back the capacity as well, since memory has just run out.
        std::vector<VariogramCloudPair>().swap(pairs);
        return OutOfMemory;
    }
}
