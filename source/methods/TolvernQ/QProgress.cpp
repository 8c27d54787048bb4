/*
 * Turns work done into whole percents; a dropped report still asks the dialog whether the user has
 * cancelled.
 */
#include "QProgress.h"

#include "VELT_Progress.h"

bool QProgress::Report(qint64 done, qint64 total)
{
    const int percent = total > 0 ? int(done * 100 / total) : 0;
    if (percent == mShown && mClock.elapsed() < 100)
        return !VELT_Progress::ProgressBarCanceled();
    mShown = percent;
    mClock.restart();
    return VELT_Progress::UpdateProgress(percent, nullptr);
}
