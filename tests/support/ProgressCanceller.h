#pragma once
// Presses Cancel on the shared progress dialog as soon as work under it lets events through, as a
// user who changed their mind would. Counts the presses, so a test can tell that it got the chance.

#include "VELT_Progress.h"

#include <QTimer>

#include <climits>

class ProgressCanceller
{
public:
    // With a value, presses once the bar has reached it (a later pass of a long task), and only once.
    explicit ProgressCanceller(int fromValue = INT_MIN)
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this, fromValue] {
            const bool once = fromValue != INT_MIN;
            if (VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressValue() >= fromValue
                && !(once && mPresses > 0)) {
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
