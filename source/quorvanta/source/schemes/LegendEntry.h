#pragma once
// One legend entry of a colour scheme: the text beside the swatch and how the swatch is painted.

#include <QColor>
#include <QString>

struct LegendEntry
{
    QString label;
    QColor color;
    int brush = 1;
    int pen = 1;
};
