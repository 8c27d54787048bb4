/*
 * Kriges all destinations in parallel and gathers their values. The work is counted in units, a
 * point or an area each, and cut into blocks of BlockSize that worker threads process: a unit
 * finds its neighbours, sorts them, solves its system and stores the result. Meanwhile Run, in the
 * calling thread, writes report text in order, shows progress and handles cancellation. The
 * workers share the settings, the covariance cache, the result vectors and one EverySourceSystem,
 * while scratch data belongs to a single block. Totals are added up after the workers have ended.
 */
#include "KrigingDestinations.h"

#include "KrigingGeometry.h"
#include "KrigingNeighbors.h"

#include <QTextStream>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace {
// One hook serves all loops. Workers read it without a lock, so it must not be replaced during a
// Run.
std::function<void(int)>& BlockHook()
{
    static std::function<void(int)> hook;
    return hook;
}
} // namespace

void KrigingDestinationLoop::SetBlockHook(std::function<void(int)> hook) { BlockHook() = std::move(hook); }

// The count also sizes the trend vectors of a unit's output. Two trend terms give 3; kriging types
// without a trend give 0.
int TrendCoefficientCount(const KrigingSettings& k)
{
    if (!k.trendComponents)
        return 0;
    if (k.krigingType == TrendKriging)
        return 1 + k.trendCoefficients.size();
    if (k.krigingType == ExternalDriftKriging)
        return 1 + k.destDriftData.size();
    return 0;
}

// Destinations start as missing, with variance -1, and Store lifts the mark where a value arrives.
// A unit that is skipped early therefore needs no marking of its own.
KrigingResultVectors::KrigingResultVectors(int n, int trendCount, int structureCount)
    : values(n, trendCount, structureCount), missing(n, 1)
{
    values.variances.fill(-1.0);
}

// The output is indexed by position in destinations, the results by destination id: with
// destinations 12 and 40, position 1 goes to entry 40. output.missing is searched by id, not by
// position.
void KrigingResultVectors::Store(const QVector<int>& destinations, const KrigingOutput& output)
{
    KrigingOutput& r = values;
    for (int j = 0; j < destinations.size(); ++j) {
        const int v = destinations[j];
        if (output.missing.contains(v))
            continue;
        r.estimates[v] = output.estimates[j];
        r.variances[v] = output.variances[j];
        r.meanEstimates[v] = output.meanEstimates[j];
        r.meanVariances[v] = output.meanVariances[j];
        for (int t = 0; t < r.trendEstimates.size() && t < output.trendEstimates.size(); ++t) {
            r.trendEstimates[t][v] = output.trendEstimates[t][j];
            r.trendVariances[t][v] = output.trendVariances[t][j];
        }
        for (int l = 0; l < r.componentEstimates.size() && l < output.componentEstimates.size(); ++l) {
            r.componentEstimates[l][v] = output.componentEstimates[l][j];
            r.componentVariances[l][v] = output.componentVariances[l][j];
        }
        missing[v] = 0;
    }
}

VELT_MissingData KrigingResultVectors::MissingMarks(const GeoProps& destination) const
{
    VELT_MissingData marks(destination);
    for (int v = 0; v < missing.size(); ++v)
        if (missing[v])
            marks.setMissing(v);
    return marks;
}

// Filled by one worker without a lock. Run reads it once its done flag is set under the mutex, or
// after all workers have ended.
struct KrigingDestinationLoop::Block
{
    int index = 0;
    QString report;
    QString failure;
    bool solved = false;
    // Destinations left without values by a singular system.
    int singular = 0;
    int factored = 0;
};

// What a worker keeps from one unit of its block to the next: a point destination then allocates
// nothing of its own.
struct KrigingDestinationLoop::UnitScratch
{
    KrigingSystemCache reuse;
    QVector<int> point = QVector<int>(1, 0);
    QVector<int> neighbors;
    KrigingOutput output;
};

namespace {
using IdQuad = int __attribute__((vector_size(16)));

// In ascending order. Up to 32 ids are placed by counting, four at a time, the ones before each,
// which does not branch on them as a sort of so few would.
void SortIds(QVector<int>& ids)
{
    constexpr int kCounted = 32;
    const int n = ids.size();
    if (n > kCounted) {
        std::sort(ids.begin(), ids.end());
        return;
    }
    // The largest id after the last, at places no id counts as before it.
    int given[kCounted];
    std::fill(given, given + kCounted, std::numeric_limits<int>::max());
    std::copy(ids.cbegin(), ids.cend(), given);
    const int quads = (n + 3) / 4;
    // The ids can be overwritten in place because the comparisons read the copy in given.
    int* const sorted = ids.data();
    for (int i = 0; i < n; ++i) {
        const int own = given[i];
        const IdQuad ownQuad = { own, own, own, own };
        const IdQuad placeQuad = { i, i, i, i };
        IdQuad places = { 0, 1, 2, 3 };
        IdQuad before = {};
        for (int q = 0; q < quads; ++q) {
            IdQuad others;
            std::memcpy(&others, given + 4 * q, sizeof others);
            // A comparison's true lanes are -1.
            before -= (others < ownQuad) | ((others == ownQuad) & (places < placeQuad));
            places += 4;
        }
        // The sum of the lanes is the number of ids that come before this one, hence its place.
        // For 7, 3, 7 the places are 1, 0, 2: equal ids keep their order, so no two are written to
        // the same place.
        sorted[before[0] + before[1] + before[2] + before[3]] = own;
    }
}
} // namespace

KrigingDestinationLoop::KrigingDestinationLoop(const KrigingSettings& k, const SearchSettings& search,
                                               KrigingCovarianceCache& cache, bool areal, KrigingResultVectors& results)
    : kSettings(k), mSearch(search), mCache(cache), mAreal(areal), mResults(results),
      mUnits(areal ? k.destAreas.size() : k.destPoints.size()), mTrendCount(TrendCoefficientCount(k)),
      mStructureCount(k.spatialComponents ? k.model.StructureCount() : 0)
{
    // Counts the sources that have a location and pass both checkers, the most that a
    // neighbourhood can hold under these filters.
    int sources = 0;
    for (int i = 0; i < k.srcPoints.size(); ++i)
        if (!IsMissingPoint(k.srcPoints[i]) && k.srcChecker.checkId(i) && search.sourceChecker.checkId(i))
            ++sources;
    mEverySource = std::make_unique<EverySourceSystem>(sources);
}

KrigingDestinationLoop::~KrigingDestinationLoop() = default;

// Leaves without storing anything when the unit has no usable location or no neighbours; its
// destinations then stay missing.
void KrigingDestinationLoop::KrigeUnit(int unit, UnitScratch& scratch, Block& block)
{
    const KrigingSettings& k = kSettings;
    const QVector<int>* destinations = &scratch.point;
    QPointF location;
    // The object whose neighbourhood is searched: an area's own source.
    int searched = unit;
    if (mAreal) {
        const AreaRecord& area = k.destAreas[unit];
        if (area.ids.isEmpty())
            return;
        destinations = &area.ids;
        location = area.location;
        // A weight set names the neighbours of source objects only.
        if (mSearch.useWeightSet && (area.source < 0 || area.source >= k.srcPoints.size()))
            return;
        // An area that is itself a source object is searched under its source id, otherwise under
        // its unit number.
        if (area.source >= 0)
            searched = area.source;
    } else {
        scratch.point[0] = unit;
        location = unit < k.destPoints.size() ? k.destPoints[unit] : QPointF(NAN, NAN);
        if (IsMissingPoint(location) || !k.destChecker.checkId(unit))
            return;
    }
    const QVector<int>& ids = *destinations;
    QVector<int>& neighbors = scratch.neighbors;
    neighbors.clear();
    if (!FindKrigingNeighbors(searched, location, k, mSearch, neighbors))
        return;
    // In id order the systems of neighbouring destinations with the same neighbours are the same
    // matrix, factored once.
    SortIds(neighbors);
    block.solved = true;
    KrigingOutput& output = scratch.output;
    // The trend and structure counts are fixed for the loop, so only the number of destinations
    // can make the kept output unfit for reuse. Areas may differ in it; points always have one.
    if (output.estimates.size() == ids.size())
        output.Clear();
    else
        output = KrigingOutput(ids.size(), mTrendCount, mStructureCount);
    KrigeDestinationBlock(k, mCache, ids, location, neighbors, output, &scratch.reuse);
    if (output.singular)
        block.singular += ids.size();
    mResults.Store(ids, output);
    if (k.writeMatrixReport)
        block.report += output.report;
}

void KrigingDestinationLoop::KrigeBlock(Block& block)
{
    UnitScratch scratch;
    scratch.reuse.everySource = mEverySource.get();
    const int first = block.index * BlockSize;
    const int last = std::min(mUnits, first + BlockSize);
    for (int unit = first; unit < last; ++unit)
        KrigeUnit(unit, scratch, block);
    // The scratch is new for this block, so its running count is the block's own total.
    block.factored = scratch.reuse.factored;
}

KrigingDestinationLoop::Outcome KrigingDestinationLoop::Run(QTextStream* matrix)
{
    // Rounds up, so that a last, partly filled block is counted; no units give no blocks, and the
    // wait below ends at once.
    const int blockCount = (mUnits + BlockSize - 1) / BlockSize;
    std::vector<Block> blocks(static_cast<size_t>(blockCount));
    for (int b = 0; b < blockCount; ++b)
        blocks[size_t(b)].index = b;
    std::atomic<int> started { 0 };
    std::atomic<bool> stop { false };
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<char> done(size_t(blockCount), 0);
    int doneCount = 0;

    // Blocks that begin after a stop return without being marked done, so doneCount may never
    // reach blockCount. An exception is kept as text in its block, which is still marked done.
    auto work = [&](Block& block) {
        if (stop.load(std::memory_order_relaxed))
            return;
        // Progress counts units when their block starts, so it runs ahead of the finished work.
        // The value is only displayed, which is why relaxed order is enough.
        started.fetch_add(std::min(BlockSize, mUnits - block.index * BlockSize), std::memory_order_relaxed);
        try {
            if (BlockHook())
                BlockHook()(block.index);
            KrigeBlock(block);
        } catch (const std::exception& e) {
            block.failure = QString::fromUtf8(e.what());
            stop = true;
        } catch (...) {
            block.failure = QStringLiteral("unknown exception");
            stop = true;
        }
        std::lock_guard<std::mutex> lock(mutex);
        done[size_t(block.index)] = 1;
        ++doneCount;
        finished.notify_one();
    };
    QFuture<void> future = QtConcurrent::map(blocks.begin(), blocks.end(), work);

    using Clock = std::chrono::steady_clock;
    // One second back, so that the first pass already shows progress.
    auto lastShown = Clock::now() - std::chrono::seconds(1);
    int written = 0;
    bool cancelled = false;
    for (;;) {
        bool all = false;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Wakes after 100 ms at the latest, so that progress, cancellation and a stop are
            // noticed while long blocks are running.
            finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return doneCount == blockCount; });
            all = doneCount == blockCount;
            // Report text leaves in destination order, as soon as every block before it is done.
            if (matrix)
                while (written < blockCount && done[size_t(written)]) {
                    *matrix << blocks[size_t(written)].report;
                    // Frees the text already written. If blocks 0 and 2 are done, only 0 is
                    // written and 2 waits for 1.
                    blocks[size_t(written)].report.clear();
                    ++written;
                }
        }
        if (all || stop.load() || future.isFinished())
            break;
        const auto now = Clock::now();
        if (now - lastShown >= std::chrono::milliseconds(100)) {
            lastShown = now;
            const int percent = mUnits > 0 ? int(qint64(started.load()) * 100 / mUnits) : 100;
            if (!VELT_Progress::UpdateProgress(std::min(percent, 100), "Performing kriging...")) {
                cancelled = true;
                stop = true;
                future.cancel();
                break;
            }
        }
    }
    // Needed on every path: the workers use the local variables of this function by reference, and
    // the blocks are read below without the lock.
    future.waitForFinished();
    if (matrix && !cancelled)
        for (; written < blockCount; ++written)
            if (done[size_t(written)])
                *matrix << blocks[size_t(written)].report;
    // A failure takes precedence over cancellation, and the first failed block in destination
    // order supplies the message.
    for (const Block& block : blocks) {
        if (!block.failure.isEmpty()) {
            mFailure = block.failure;
            return Outcome::Failed;
        }
        mSomeSolved = mSomeSolved || block.solved;
        mSingular += block.singular;
        mFactored += block.factored;
    }
    if (cancelled)
        return Outcome::Cancelled;
    return Outcome::Finished;
}
