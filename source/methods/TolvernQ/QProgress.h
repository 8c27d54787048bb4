#pragma once
// Progress reports of a run through the shared progress dialog, passed on at most every tenth of a
// second unless the percent changes; false once the user has cancelled.

#include <QElapsedTimer>

class QProgress
{
public:
    QProgress() { mClock.start(); }
    bool Report(qint64 done, qint64 total);

private:
    QElapsedTimer mClock;
    int mShown = -1;
};
