#include "plots/CellPermutationTest.h"

#include "plots/TwisterOutputs.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Where one permutation's shuffle begins in the generator's stream.
struct Shuffle
{
    TwisterOutputs::Mark start;
    int permutation = 0;
};

// Swaps ahead of the one being made whose second element is fetched into the cache.
constexpr size_t PrefetchDistance = 16;

} // namespace

// Threads that take marked shuffles in any order, draw their outputs from the mark, rearrange the
// values by them and count, per cell, the permutations as extreme as the observed mean. Counts are
// per thread and summed at the end, so the totals do not depend on which thread took which shuffle.
class CellPermutationTest::Workers
{
public:
    Workers(const CellPermutationTest& test, int threadCount, std::vector<std::vector<char>>* flags)
        : mTest(test), mFlags(flags), mShuffles(size_t(threadCount) * 4), mCounts(size_t(threadCount))
    {
        const CellGrid& grid = test.mGrid;
        mCellOfSample.assign(test.mCellData.size(), -1);
        for (int cell = 0; cell < grid.CellCount(); ++cell)
            if (test.mObserved.HasValue(cell))
                for (const int* sample = grid.SamplesBegin(cell); sample != grid.SamplesEnd(cell); ++sample)
                    mCellOfSample[size_t(*sample)] = cell;
        for (Shuffle& shuffle : mShuffles)
            mFree.push_back(&shuffle);
        for (int t = 0; t < threadCount; ++t)
            mThreads.emplace_back([this, t] { Work(mCounts[size_t(t)]); });
    }

    ~Workers() { Finish(false); }

    Shuffle& TakeFree()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mFreed.wait(lock, [this] { return !mFree.empty(); });
        Shuffle* shuffle = mFree.front();
        mFree.pop_front();
        return *shuffle;
    }

    void Submit(Shuffle& shuffle)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mReady.push_back(&shuffle);
        }
        mSubmitted.notify_one();
    }

    // Waits for the threads, after the shuffles submitted when complete is set; the counts summed.
    std::vector<int> Finish(bool complete)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (!complete)
                mReady.clear();
            mStopping = true;
        }
        mSubmitted.notify_all();
        for (std::thread& thread : mThreads)
            thread.join();
        mThreads.clear();
        std::vector<int> total(size_t(mTest.mGrid.CellCount()), 0);
        for (const std::vector<int>& counts : mCounts)
            for (size_t cell = 0; cell < counts.size(); ++cell)
                total[cell] += counts[cell];
        return total;
    }

private:
    struct Scratch
    {
        std::vector<quint32> swaps;
        std::vector<double> permuted;
        std::vector<double> sums;
        std::vector<int> counted;
    };

    void Work(std::vector<int>& counts)
    {
        counts.assign(size_t(mTest.mGrid.CellCount()), 0);
        Scratch scratch;
        for (;;) {
            Shuffle shuffle;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mSubmitted.wait(lock, [this] { return mStopping || !mReady.empty(); });
                if (mReady.empty())
                    return;
                Shuffle* taken = mReady.front();
                mReady.pop_front();
                shuffle = *taken;
                mFree.push_back(taken);
            }
            mFreed.notify_one();
            Rearrange(shuffle.start, scratch);
            char* flags = mFlags ? (*mFlags)[size_t(shuffle.permutation)].data() : nullptr;
            Compare(scratch, counts, flags);
        }
    }

    // For k from 0 to N - 2, element k swaps with element j = k + trunc(u / 2^32 * (N - k)). Swapping
    // the values themselves leaves permuted[s] = values[permutation[s]].
    void Rearrange(const TwisterOutputs::Mark& start, Scratch& scratch) const
    {
        std::vector<double>& permuted = scratch.permuted;
        permuted = mTest.mCellData;
        const size_t n = permuted.size();
        if (n < 2)
            return;
        std::vector<quint32>& swaps = scratch.swaps;
        swaps.resize(n - 1);
        TwisterOutputs(start).Draw(swaps.data(), swaps.size());
        for (size_t k = 0; k + 1 < n; ++k)
            swaps[k] = quint32(k + size_t(double(swaps[k]) / 4294967296.0 * double(n - k)));
        for (size_t k = 0; k + 1 < n; ++k) {
            if (k + PrefetchDistance + 1 < n)
                __builtin_prefetch(&permuted[swaps[k + PrefetchDistance]], 1);
            std::swap(permuted[k], permuted[swaps[k]]);
        }
    }

    // Cell sums run over the samples in ascending order, as the observed means do, so the identity
    // gives the observed means exactly.
    void Compare(Scratch& scratch, std::vector<int>& counts, char* flags) const
    {
        const CellStatistics& observed = mTest.mObserved;
        const int cells = mTest.mGrid.CellCount();
        scratch.sums.assign(size_t(cells), 0.0);
        scratch.counted.assign(size_t(cells), 0);
        const std::vector<double>& permuted = scratch.permuted;
        for (size_t s = 0; s < mCellOfSample.size(); ++s) {
            const int cell = mCellOfSample[s];
            if (cell >= 0 && std::isfinite(permuted[s])) {
                scratch.sums[size_t(cell)] += permuted[s];
                ++scratch.counted[size_t(cell)];
            }
        }
        for (int cell = 0; cell < cells; ++cell) {
            bool extreme = true;
            if (scratch.counted[size_t(cell)] > 0) {
                const double mean = observed.values[size_t(cell)];
                const double permutedMean = scratch.sums[size_t(cell)] / scratch.counted[size_t(cell)];
                extreme = observed.overallMean > mean ? mean >= permutedMean : mean <= permutedMean;
            }
            counts[size_t(cell)] += extreme;
            if (flags)
                flags[cell] = extreme;
        }
    }

    const CellPermutationTest& mTest;
    std::vector<std::vector<char>>* mFlags;
    // The cell of each sample, -1 for samples in no cell with a value.
    std::vector<int> mCellOfSample;
    std::vector<Shuffle> mShuffles;
    std::vector<std::vector<int>> mCounts;
    std::vector<std::thread> mThreads;
    std::mutex mMutex;
    std::condition_variable mSubmitted;
    std::condition_variable mFreed;
    std::deque<Shuffle*> mReady;
    std::deque<Shuffle*> mFree;
    bool mStopping = false;
};

CellPermutationTest::CellPermutationTest(const CellGrid& grid, const std::vector<double>& cellData,
                                         const CellStatistics& observed)
    : mGrid(grid), mCellData(cellData), mObserved(observed)
{
}

bool CellPermutationTest::Run(std::mt19937& generator, int permutations, bool keepFlags, const Progress& progress,
                              int threads)
{
    mPValues.clear();
    mFlags.clear();
    const int cells = mGrid.CellCount();
    std::vector<std::vector<char>> flags;
    if (keepFlags)
        flags.assign(size_t(permutations), std::vector<char>(size_t(cells), 0));
    const size_t draws = mCellData.empty() ? 0 : mCellData.size() - 1;

    std::vector<int> asExtreme;
    {
        // Declared first, so that the generator gets its state back after the workers are done.
        TwisterOutputs stream(generator);
        Workers workers(*this, threads > 0 ? threads : std::max(1, QThread::idealThreadCount()),
                        keepFlags ? &flags : nullptr);
        for (int p = 0; p < permutations; ++p) {
            Shuffle& shuffle = workers.TakeFree();
            shuffle.start = stream.Here();
            shuffle.permutation = p;
            stream.Skip(draws);
            workers.Submit(shuffle);
            if (progress && !progress(p + 1))
                return false;
        }
        asExtreme = workers.Finish(true);
    }

    mPValues.resize(size_t(cells));
    for (int cell = 0; cell < cells; ++cell)
        mPValues[size_t(cell)] = (1.0 + asExtreme[size_t(cell)]) / (permutations + 1.0);
    if (keepFlags) {
        mFlags.resize(permutations);
        for (int p = 0; p < permutations; ++p) {
            mFlags[p].resize(cells);
            for (int cell = 0; cell < cells; ++cell)
                mFlags[p][cell] = flags[size_t(p)][size_t(cell)] != 0;
        }
    }
    return true;
}
