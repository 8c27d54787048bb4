#pragma once
// A controller that keeps what the method host writes to the log, entry by entry.

#include "ControllerBase.h"

#include <QStringList>

class RecordingController : public ControllerBase
{
public:
    void AddToLog(const QString& text, bool now) override
    {
        log.append(text);
        allNow = allNow && now;
    }
    void MarkProjectDirty() override
    {
        ++dirtyMarks;
        ControllerBase::MarkProjectDirty();
    }

    QStringList log;
    bool allNow = true;
    int dirtyMarks = 0;
};
