#pragma once
// A plain controller for tests that load the method plug-ins through the host: it keeps the log.

#include "ControllerBase.h"

#include <QStringList>

class LoggingController : public ControllerBase
{
public:
    // A copy of its own: a literal's text lives in the plug-in, which is unloaded before the log goes.
    void AddToLog(const QString& text, bool) override { log.append(QString(text.constData(), text.size())); }

    QStringList log;
};
