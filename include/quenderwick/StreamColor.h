#pragma once
// Reads a colour written with Qt's QDataStream form, treating the bytes as hostile: a colour kind
// Qt does not know reads as the invalid colour and marks the stream corrupt, instead of reaching
// Qt's own reader, which stores any kind byte as it stands.

#include "quenderwick_export.h"

#include <QColor>
#include <QDataStream>

class QUENDERWICK_EXPORT StreamColor
{
public:
    // Streams of data version 7 (Qt 4.0) and later hold the kind and five 16-bit fields; earlier
    // ones a 32-bit RGB value, 0x49000000 standing for the invalid colour. The colour is left as
    // it was when the stream ends first.
    static void Read(QDataStream& stream, QColor& color);
};
