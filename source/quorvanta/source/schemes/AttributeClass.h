#pragma once
// One class of a classified colour, size or symbol scheme: what the class gives and the numeric
// range it covers.

#include <QColor>
#include <QString>

class AttributeClass
{
public:
    QColor color;
    int size = 0;
    int symbol = 0;
    QString label;
    double minimum = 0.0;
    double maximum = 0.0;
    bool inclusive = false;
    int brush = 1;
    int pen = 1;

    // The lower bound always belongs to the class, the upper one only when inclusive; a class whose
    // bounds are equal holds that value alone. A NaN belongs to no class.
    bool Contains(double x) const;
};

bool operator==(const AttributeClass& a, const AttributeClass& b);
