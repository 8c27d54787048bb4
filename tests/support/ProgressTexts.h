#pragma once
// Reads the shared progress dialog's text whenever work under it lets events through, as a user
// watching it would, and keeps each text that follows a different one.

#include "VELT_Progress.h"

#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

class ProgressTexts
{
public:
    ProgressTexts()
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            const QProgressDialog* dialog = VELT_Progress::Dialog();
            if (dialog && (mShown.isEmpty() || mShown.last() != dialog->labelText()))
                mShown << dialog->labelText();
        });
        mTimer.start(0);
    }
    void Stop() { mTimer.stop(); }
    // The texts shown, in turn.
    const QStringList& Shown() const { return mShown; }
    // Those of the texts given, in the order shown.
    QStringList ShownOf(const QStringList& texts) const
    {
        QStringList shown;
        for (const QString& text : mShown)
            if (texts.contains(text))
                shown << text;
        return shown;
    }

private:
    QTimer mTimer;
    QStringList mShown;
};
