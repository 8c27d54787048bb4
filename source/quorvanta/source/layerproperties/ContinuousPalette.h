#pragma once
// A named continuous colour ramp: its colours from the start of the ramp to its end.

#include <QColor>
#include <QList>
#include <QString>

struct ContinuousPalette
{
    QString mName;
    QList<QColor> mColors;
};
