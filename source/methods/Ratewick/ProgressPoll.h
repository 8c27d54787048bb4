#pragma once
// Progress reports of a long loop, passed on to the progress dialog only when the percent has
// grown by one or a tenth of a second has gone by, so that the dialog costs nothing per step.

#include <QByteArray>
#include <QElapsedTimer>

class ProgressPoll
{
public:
    // text: the dialog's text for the reports; empty leaves the dialog's text as it is.
    explicit ProgressPoll(QByteArray text = QByteArray());

    // False when the user cancelled.
    bool Report(qint64 done, qint64 total);
    bool Report(qint64 done, qint64 total, const QByteArray& text);

private:
    QByteArray mText;
    QElapsedTimer mClock;
    int mShownPercent = -1;
};
