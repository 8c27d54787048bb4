#pragma once
// Presses Cancel on the shared progress dialog as soon as work under it lets events through, as a
// user who changed their mind would. Counts the presses, so a test can tell that it got the chance.

#include "VELT_Progress.h"

#include <QTimer>

class ProgressCanceller
{
public:
    ProgressCanceller()
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            if (VELT_Progress::UsingProgressBar()) {
                VELT_Progress::RequestCancel();
                ++mPresses;
            }
        });
        mTimer.start(0);
    }
    void Stop() { mTimer.stop(); }
    int Presses() const { return mPresses; }

private:
    QTimer mTimer;
    int mPresses = 0;
};
