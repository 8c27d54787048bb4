// The layer's worker thread: it works while its step finds work, sleeps when it finds none, wakes
// for more, never runs two loops at once, survives a failing step and stops on request.

#include "WidgetApplication.h"
#include "layers/LayerHelperThread.h"
#include "velt_error.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

// A queue of work units that the step takes one at a time, noting who ran it and how many at once.
class WorkQueue
{
public:
    bool Step()
    {
        const int inside = ++mInside;
        mMostAtOnce = std::max(mMostAtOnce.load(), inside);
        bool more = false;
        bool fail = false;
        {
            QMutexLocker lock(&mMutex);
            mThreads.insert(QThread::currentThread());
            if (mPending > 0) {
                --mPending;
                ++mDone;
                more = true;
                fail = mDone == mFailAt;
            }
        }
        QThread::usleep(200);
        --mInside;
        if (fail)
            throw velt_error("unit failed", "");
        return more;
    }

    void Add(int units)
    {
        QMutexLocker lock(&mMutex);
        mPending += units;
    }
    int Done()
    {
        QMutexLocker lock(&mMutex);
        return mDone;
    }
    int ThreadCount()
    {
        QMutexLocker lock(&mMutex);
        return mThreads.size();
    }

    std::atomic<int> mInside { 0 };
    std::atomic<int> mMostAtOnce { 0 };
    int mFailAt = -1;

private:
    QMutex mMutex;
    int mPending = 0;
    int mDone = 0;
    QSet<QThread*> mThreads;
};

TEST(LayerHelperThread, WakesWhileBusyStartNoSecondLoop)
{
    WorkQueue work;
    work.Add(50);
    LayerHelperThread thread(&work, &WorkQueue::Step);
    thread.StartOrWake();
    thread.StartOrWake();
    thread.StartOrWake();
    QTRY_COMPARE_WITH_TIMEOUT(work.Done(), 50, 10000);
    EXPECT_TRUE(thread.isRunning()); // asleep, not ended
    // More work after it fell asleep.
    work.Add(20);
    thread.StartOrWake();
    QTRY_COMPARE_WITH_TIMEOUT(work.Done(), 70, 10000);
    EXPECT_EQ(work.mMostAtOnce.load(), 1);
    EXPECT_EQ(work.ThreadCount(), 1);
    thread.Stop();
    EXPECT_FALSE(thread.isRunning());
}

TEST(LayerHelperThread, WakesArrivingBetweenStepAndSleepAreNotLost)
{
    // Work is added and the worker woken over and over while it runs; every unit gets done.
    WorkQueue work;
    LayerHelperThread thread(&work, &WorkQueue::Step);
    for (int round = 0; round < 200; ++round) {
        work.Add(1);
        thread.StartOrWake();
        QThread::usleep(150);
    }
    QTRY_COMPARE_WITH_TIMEOUT(work.Done(), 200, 10000);
}

TEST(LayerHelperThread, FailingStepIsReportedOnTheGuiThreadAndWorkGoesOn)
{
    WorkQueue work;
    work.mFailAt = 3;
    work.Add(10);
    LayerHelperThread thread(&work, &WorkQueue::Step);
    QStringList reports;
    QThread* reportThread = nullptr;
    thread.SetFailureHandler([&](std::exception_ptr failure) {
        reportThread = QThread::currentThread();
        try {
            std::rethrow_exception(failure);
        } catch (const velt_error& error) {
            reports << QString::fromStdString(error.what());
        }
    });
    thread.StartOrWake();
    QTRY_COMPARE_WITH_TIMEOUT(work.Done(), 10, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 10000);
    EXPECT_EQ(reports.front(), QStringLiteral("unit failed"));
    EXPECT_EQ(reportThread, QCoreApplication::instance()->thread());
}

TEST(LayerHelperThread, StopEndsTheLoopAndTheDestructorStopsARunningThread)
{
    WorkQueue work;
    work.Add(100000);
    {
        LayerHelperThread thread(&work, &WorkQueue::Step);
        thread.StartOrWake();
        QTRY_VERIFY_WITH_TIMEOUT(work.Done() > 0, 10000);
        thread.Stop();
        const int done = work.Done();
        QTest::qWait(20);
        EXPECT_EQ(work.Done(), done);
        // Started again after a stop.
        thread.StartOrWake();
        QTRY_VERIFY_WITH_TIMEOUT(work.Done() > done, 10000);
    }
    EXPECT_LT(work.Done(), 100000);
}

} // namespace
