#pragma once
// The progress of a graph's build in the progress dialog that is open, if one is: the share done
// goes to the dialog only when its whole percent changes, so that a build over a million values
// does not pass a million updates through the dialog, and the user's cancel is heard at each one.

#include "VELT_Progress.h"

class BuildProgress
{
public:
    BuildProgress() : mShown(VELT_Progress::UsingProgressBar()) {}

    // False when the user cancelled.
    bool Report(double percent)
    {
        if (!mShown)
            return true;
        const int whole = int(percent);
        if (whole == mLast)
            return true;
        mLast = whole;
        return VELT_Progress::UpdateProgress(whole, nullptr);
    }
    // Whether the user cancelled, asked once more at the end of the build.
    bool Cancelled() const { return mShown && VELT_Progress::ProgressBarCanceled(); }

private:
    bool mShown;
    int mLast = -1;
};
