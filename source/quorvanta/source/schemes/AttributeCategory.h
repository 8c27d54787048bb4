#pragma once
// One category of a categorical colour, size or symbol scheme: what it gives and the data values
// that belong to it. A default category has an invalid colour, no label and no values.

#include "MDatum.h"

#include <QColor>
#include <QSet>
#include <QString>

class AttributeCategory
{
public:
    QColor color;
    int size = 0;
    int symbol = 0;
    QString label;
    QSet<MDatum> values;
    int brush = 1;
    int pen = 1;
};

bool operator==(const AttributeCategory& a, const AttributeCategory& b);
