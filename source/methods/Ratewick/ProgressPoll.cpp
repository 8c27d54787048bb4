#include "ProgressPoll.h"

#include "PluginAPI.h"

ProgressPoll::ProgressPoll(QByteArray text) : mText(std::move(text)) { mClock.start(); }

bool ProgressPoll::Report(qint64 done, qint64 total) { return Report(done, total, mText); }

bool ProgressPoll::Report(qint64 done, qint64 total, const QByteArray& text)
{
    const int percent = total > 0 ? int(done * 100 / total) : 0;
    if (percent == mShownPercent && mClock.elapsed() < 100)
        return true;
    mShownPercent = percent;
    mClock.restart();
    // A null text keeps the dialog's label; UpdateProgress takes a negative percent for that.
    return VELT_Progress::UpdateProgress(percent, text.isEmpty() ? nullptr : text.constData());
}
