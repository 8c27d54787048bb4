/*
 * Estimates a p-value for each cell by shuffling the values many times and counting how often a
 * shuffled mean is as extreme as the observed one. Run draws the random numbers on the calling
 * thread, in permutation order, and Workers' threads rearrange and compare. A fixed pool of
 * Shuffle buffers circulates between the two sides through a free and a ready queue under one
 * mutex. As the drawing stays on one thread, a given generator state yields the same results for
 * any thread count.
 */
#include "graphs/CellPermutationTest.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// The generator's outputs of one shuffle, and the permutation they belong to.
struct Shuffle
{
    std::vector<quint32> outputs;
    int permutation = 0;
};

} // namespace

// Threads that take drawn shuffles in any order, rearrange the values by them and count, per cell,
// the permutations as extreme as the observed mean. Counts are per thread and summed at the end, so
// the totals do not depend on which thread took which shuffle.
class CellPermutationTest::Workers
{
public:
    // Two buffers per thread, so 4 threads share 8 and the drawing can run ahead of them. The
    // threads start in the body, once the mutex, the queues and mStopping, declared after
    // mThreads, exist.
    Workers(const CellPermutationTest& test, int threadCount, std::vector<std::vector<char>>* flags)
        : mTest(test), mFlags(flags), mShuffles(size_t(threadCount) * 2), mCounts(size_t(threadCount))
    {
        for (Shuffle& shuffle : mShuffles)
            mFree.push_back(&shuffle);
        for (int t = 0; t < threadCount; ++t)
            mThreads.emplace_back([this, t] { Work(mCounts[size_t(t)]); });
    }

    // After a cancelled run this drops the waiting shuffles and joins the threads; after
    // Finish(true) there is no thread left to join.
    ~Workers() { Finish(false); }

    // Blocks while no buffer is free, which bounds the memory however many permutations are asked
    // for.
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
    void Work(std::vector<int>& counts)
    {
        const CellGrid& grid = mTest.mGrid;
        counts.assign(size_t(grid.CellCount()), 0);
        std::vector<double> permuted;
        for (;;) {
            Shuffle* shuffle;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                // Stopping alone does not end a thread: it leaves only when the ready queue is
                // empty too, so Finish(true) still gets the submitted shuffles counted.
                mSubmitted.wait(lock, [this] { return mStopping || !mReady.empty(); });
                if (mReady.empty())
                    return;
                shuffle = mReady.front();
                mReady.pop_front();
            }
            // Starts again from the observed order, so the result depends on this shuffle's
            // outputs alone.
            permuted = mTest.mCellData;
            Rearrange(shuffle->outputs, permuted);
            // Each permutation has its own row and goes to one thread, so rows are written without
            // the lock.
            char* flags = mFlags ? (*mFlags)[size_t(shuffle->permutation)].data() : nullptr;
            Compare(permuted, counts, flags);
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mFree.push_back(shuffle);
            }
            mFreed.notify_one();
        }
    }

    // Swapping the values themselves leaves permuted[s] = values[permutation[s]].
    static void Rearrange(const std::vector<quint32>& outputs, std::vector<double>& permuted)
    {
        const size_t n = permuted.size();
        for (size_t k = 0; k + 1 < n; ++k) {
            // Picks j from k to n - 1. With n = 4, k = 1 and an output of 2147483648 the fraction
            // is 0.5, 0.5 * 3 truncates to 1, and j is 2.
            const size_t j = k + size_t(double(outputs[k]) / 4294967296.0 * double(n - k));
            std::swap(permuted[k], permuted[j]);
        }
    }

    void Compare(const std::vector<double>& permuted, std::vector<int>& counts, char* flags) const
    {
        const CellGrid& grid = mTest.mGrid;
        const CellStatistics& observed = mTest.mObserved;
        for (int cell = 0; cell < grid.CellCount(); ++cell) {
            // A cell without an observed or a permuted mean stays extreme, so one that has no
            // observed value ends with p = 1.
            bool extreme = true;
            if (observed.HasValue(cell)) {
                const double mean = observed.values[size_t(cell)];
                double permutedMean;
                // Tests only the side on which the cell lies: with an overall mean of 10 and a
                // cell at 7, a permuted 6 or 7 counts and an 8 does not.
                if (CellStatistics::CellMean(grid, cell, permuted.data(), permutedMean))
                    extreme = observed.overallMean > mean ? mean >= permutedMean : mean <= permutedMean;
            }
            counts[size_t(cell)] += extreme;
            if (flags)
                flags[cell] = extreme;
        }
    }

    const CellPermutationTest& mTest;
    std::vector<std::vector<char>>* mFlags;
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
    // Declared before workers, so that on a cancel the threads are joined before the rows they
    // write go away.
    std::vector<std::vector<char>> flags;
    if (keepFlags)
        flags.assign(size_t(permutations), std::vector<char>(size_t(cells), 0));
    // The empty case is kept apart because size() - 1 would wrap round to a huge count.
    const size_t draws = mCellData.empty() ? 0 : mCellData.size() - 1;

    std::vector<int> asExtreme;
    {
        Workers workers(*this, threads > 0 ? threads : std::max(1, QThread::idealThreadCount()),
                        keepFlags ? &flags : nullptr);
        for (int p = 0; p < permutations; ++p) {
            Shuffle& shuffle = workers.TakeFree();
            shuffle.outputs.resize(draws);
            for (quint32& output : shuffle.outputs)
                output = quint32(generator());
            shuffle.permutation = p;
            workers.Submit(shuffle);
            // The number given is of shuffles submitted, not compared. A cancel leaves mPValues
            // and mFlags empty and the generator advanced.
            if (progress && !progress(p + 1))
                return false;
        }
        asExtreme = workers.Finish(true);
    }

    mPValues.resize(size_t(cells));
    // Counting the observed arrangement as one more keeps p above 0: 49 extreme out of 999 give 50
    // / 1000 = 0.05.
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
