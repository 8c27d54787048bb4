#pragma once
// How a drawable map object looks: colours, styles, symbol, size, width and label, as its layer's
// schemes and selection state give them.

#include <QColor>
#include <QDataStream>
#include <QString>

class MObjectAttributes
{
public:
    QColor mFillColor;
    QColor mLineColor { 0, 0, 0 };
    // Stored, copied and compared with the others; no drawing reads it.
    QColor mExtraColor { 255, 146, 0 };
    // Qt brush-style number.
    int mFillStyle = 0;
    // Qt pen-style number.
    int mLineStyle = 1;
    int mSymbol = 0;
    int mSymbolSize = 5;
    int mLineWidth = 1;
    QString mLabel;

    bool operator==(const MObjectAttributes& other) const;
    bool operator!=(const MObjectAttributes& other) const { return !(*this == other); }
};

// Colours as ARGB ints (validity is not kept: every colour read back is valid), the five ints in
// field order, then the label.
QDataStream& operator<<(QDataStream& stream, const MObjectAttributes& attributes);
QDataStream& operator>>(QDataStream& stream, MObjectAttributes& attributes);
