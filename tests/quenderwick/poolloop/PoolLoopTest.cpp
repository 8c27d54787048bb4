// The pool loop ends wherever it runs, on pools of 1 and 2 threads and the machine's own: nested in
// itself, inside a task of the pool and inside a QtConcurrent map's item, where a nested
// QtConcurrent map waits for threads the waiting tasks hold. Each item runs once; an item's
// exception reaches the caller once the loop has ended.

#include "Deadline.h"
#include "PoolLoop.h"
#include "PoolThreads.h"
#include "velt_error.h"

#include <QThread>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

constexpr std::chrono::seconds Bound(120);

const int PoolSizes[] = { 1, 2, 0 };

std::string OnPool(int threads)
{
    const int size = threads > 0 ? threads : QThread::idealThreadCount();
    return " on a pool of " + std::to_string(size) + (size == 1 ? " thread" : " threads");
}

// Outer items that each run an inner loop: every inner item counted once.
void ExpectNestedLoopsRunEveryItemOnce(const std::string& what)
{
    constexpr int Outer = 6, Inner = 50;
    std::vector<std::atomic<int>> runs(Outer * Inner);
    RunPoolLoop(Outer, [&](int o) { RunPoolLoop(Inner, [&](int i) { ++runs[size_t(o * Inner + i)]; }); });
    for (size_t k = 0; k < runs.size(); ++k)
        ASSERT_EQ(1, runs[k].load()) << what << ", item " << k;
}

} // namespace

TEST(PoolLoop, NestedInItselfRunsEveryItemOnce)
{
    for (const int threads : PoolSizes) {
        const PoolThreads pool(threads > 0 ? threads : QThread::idealThreadCount());
        const Deadline bound(Bound, "nested loops" + OnPool(threads));
        ExpectNestedLoopsRunEveryItemOnce("nested loops" + OnPool(threads));
    }
}

// A loop in tasks that fill the pool, each waited for by the calling thread: the tasks run the loops'
// items themselves.
TEST(PoolLoop, EndsInsideTasksThatHoldEveryThread)
{
    for (const int threads : PoolSizes) {
        const int size = threads > 0 ? threads : QThread::idealThreadCount();
        const PoolThreads pool(size);
        const std::string what = "loops in pooled tasks" + OnPool(threads);
        const Deadline bound(Bound, what);
        std::vector<QFuture<void>> tasks;
        for (int t = 0; t < size + 1; ++t)
            tasks.push_back(QtConcurrent::run([what] { ExpectNestedLoopsRunEveryItemOnce(what); }));
        for (QFuture<void>& task : tasks)
            task.waitForFinished();
    }
}

TEST(PoolLoop, EndsInsideTheItemsOfAQtConcurrentMap)
{
    for (const int threads : PoolSizes) {
        const PoolThreads pool(threads > 0 ? threads : QThread::idealThreadCount());
        const std::string what = "loops in a map's items" + OnPool(threads);
        const Deadline bound(Bound, what);
        QVector<int> items(5);
        QtConcurrent::blockingMap(items, [what](int) { ExpectNestedLoopsRunEveryItemOnce(what); });
    }
}

TEST(PoolLoop, OverASequenceTakesEachElementInPlace)
{
    for (const int threads : PoolSizes) {
        const PoolThreads pool(threads > 0 ? threads : QThread::idealThreadCount());
        const Deadline bound(Bound, "a loop over a sequence" + OnPool(threads));
        std::vector<int> values(1000);
        for (int i = 0; i < 1000; ++i)
            values[size_t(i)] = i;
        RunPoolLoopOver(values, [](int& v) { v = 3 * v + 1; });
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(3 * i + 1, values[size_t(i)]) << i << OnPool(threads);
        QVector<int> none;
        RunPoolLoopOver(none, [](int&) { ADD_FAILURE() << "an empty sequence has no items"; });
    }
}

// The first exception comes back once the loop has ended, items under way included, and no item is
// begun after it; the pool serves the next loop.
TEST(PoolLoop, RethrowsAnItemsExceptionOnceTheLoopHasEnded)
{
    for (const int threads : PoolSizes) {
        const PoolThreads pool(threads > 0 ? threads : QThread::idealThreadCount());
        const Deadline bound(Bound, "a failing loop" + OnPool(threads));
        std::atomic<int> running { 0 }, begun { 0 };
        bool ended = false;
        try {
            RunPoolLoop(10000, [&](int i) {
                ++running;
                ++begun;
                if (i == 0)
                    throw velt_error("item 0 failed", std::string());
                QThread::usleep(50);
                --running;
            });
        } catch (const velt_error& e) {
            ended = true;
            EXPECT_STREQ("item 0 failed", e.what()) << OnPool(threads);
        }
        EXPECT_TRUE(ended) << OnPool(threads);
        // Only the failing item is still counted as running: every other had returned.
        EXPECT_EQ(1, running.load()) << OnPool(threads);
        EXPECT_LT(begun.load(), 10000) << OnPool(threads);
        ExpectNestedLoopsRunEveryItemOnce("the loop after a failure" + OnPool(threads));
    }
}
