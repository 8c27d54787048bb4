#pragma once
// The program's warning boxes, while the object lives, as lines "title: text" instead of boxes
// that would wait for a user; afterwards warnings go nowhere.

#include "base/ProgramServices.h"

#include <QStringList>

class CapturedWarnings : public QStringList
{
public:
    CapturedWarnings()
    {
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            append(title + QStringLiteral(": ") + text);
        };
    }
    ~CapturedWarnings()
    {
        ProgramServices::warningBox = [](const QString&, const QString&) {};
    }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;
};
