#include "expressions/ThrottledProgress.h"

#include <VELT_Progress.h>

ThrottledProgress::ThrottledProgress(const char* text) : mText(text) {}

void ThrottledProgress::Report(double percent)
{
    // The first report goes through, so that a cancel pressed early is seen at once.
    if (mSinceLast.isValid() && mSinceLast.elapsed() < 100)
        return;
    mSinceLast.start();
    if (!VELT_Progress::UpdateProgress(static_cast<int>(percent), mText))
        throw Cancelled();
}
