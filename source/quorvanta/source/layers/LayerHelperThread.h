#pragma once
// The worker thread of one layer: runs the layer's recalculation step, one item at a time, as long
// as the step finds work, then sleeps until the layer wakes it again. A failure of a step is caught
// here and reported on the GUI thread; the worker carries on with the next item.

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <exception>
#include <functional>

class LayerHelperThread : public QThread
{
public:
    // True while there may be more work.
    using Step = std::function<bool()>;
    // Called on the GUI thread with a failure of the step.
    using FailureHandler = std::function<void(std::exception_ptr)>;

    template <class Layer>
    LayerHelperThread(Layer* layer, bool (Layer::*step)())
        : LayerHelperThread([layer, step] { return (layer->*step)(); })
    {
    }
    explicit LayerHelperThread(Step step);
    // Stops the loop and waits for it.
    ~LayerHelperThread() override;

    // Wakes the sleeping worker, or starts it at low priority when it is not running.
    void StartOrWake();
    // Asks the loop to end after the step in progress and waits for it.
    void Stop();
    // Stops the loop and keeps it stopped through every later wake, so that the caller can take the
    // steps itself, one by one, with no worker taking them first.
    void Hold();

    // By default the application-error dialog with the task "rescaling an object".
    void SetFailureHandler(const FailureHandler& handler) { mFailureHandler = handler; }

protected:
    void run() override;

private:
    bool StopRequested();
    // Runs one step; a failure is handed to the GUI thread and counts as "there may be more".
    bool RunStep();
    void PostFailure(std::exception_ptr failure);

    QMutex mThreadMutex;
    QWaitCondition mWakeCondition;
    Step mStep;
    bool mStopRequested = false;
    bool mHeld = false;
    // A wake that arrived while the worker was not waiting: it looks for work again before sleeping.
    bool mWakePending = false;
    // One report per start or wake, so a fault that hits every item does not flood the user.
    bool mFailureReported = false;
    FailureHandler mFailureHandler;
};
