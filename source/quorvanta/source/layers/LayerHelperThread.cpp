/*
 * Repeats a step on a low-priority worker thread while the step returns true, then sleeps until
 * StartOrWake brings more work or Stop ends it. The flags shared by both threads are guarded by
 * mThreadMutex. Failures travel back through the event loop, and only the first one after each
 * effective StartOrWake is reported.
 */
#include "layers/LayerHelperThread.h"

#include "base/ErrorReporting.h"

#include <QMetaObject>
#include <QMutexLocker>

LayerHelperThread::LayerHelperThread(Step step)
    : mStep(std::move(step)), mFailureHandler([](std::exception_ptr failure) {
          ErrorReporting::Report(failure, ErrorReporting::CommandFailureText(QStringLiteral("rescaling an object")));
      })
{
}

LayerHelperThread::~LayerHelperThread() { Stop(); }

void LayerHelperThread::StartOrWake()
{
    QMutexLocker lock(&mThreadMutex);
    if (mHeld)
        return;
    mFailureReported = false;
    if (isRunning()) {
        // Remembers a wake that comes while a step is running: nobody waits on the condition then,
        // and without the flag the worker would go to sleep over the new work.
        mWakePending = true;
        mWakeCondition.wakeOne();
        return;
    }
    mStopRequested = false;
    mWakePending = false;
    start(QThread::LowPriority);
}

void LayerHelperThread::Stop()
{
    if (isRunning()) {
        {
            QMutexLocker lock(&mThreadMutex);
            mStopRequested = true;
            mWakeCondition.wakeOne();
        }
        // The lock must be released by now, because the worker needs it to see the stop request.
        wait();
    }
    // The worker's last steps happen before what the caller does next by our own lock too, not only
    // by QThread's internal one, which the thread checker cannot see.
    QMutexLocker lock(&mThreadMutex);
}

void LayerHelperThread::Hold()
{
    {
        QMutexLocker lock(&mThreadMutex);
        // Set before stopping, so that a StartOrWake arriving afterwards cannot start the worker
        // again.
        mHeld = true;
    }
    Stop();
}

bool LayerHelperThread::StopRequested()
{
    QMutexLocker lock(&mThreadMutex);
    return mStopRequested;
}

void LayerHelperThread::run()
{
    for (;;) {
        if (StopRequested())
            return;
        if (RunStep())
            continue;
        QMutexLocker lock(&mThreadMutex);
        if (mStopRequested)
            return;
        if (!mWakePending)
            mWakeCondition.wait(&mThreadMutex);
        mWakePending = false;
        if (mStopRequested)
            return;
    }
}

bool LayerHelperThread::RunStep()
{
    try {
        return mStep();
    } catch (...) {
        PostFailure(std::current_exception());
        return true;
    }
}

void LayerHelperThread::PostFailure(std::exception_ptr failure)
{
    {
        QMutexLocker lock(&mThreadMutex);
        if (mFailureReported)
            return;
        mFailureReported = true;
    }
    // The handler runs on the thread this object belongs to, the GUI thread.
    QMetaObject::invokeMethod(
        this, [this, failure] { mFailureHandler(failure); }, Qt::QueuedConnection);
}
