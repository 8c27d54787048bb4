#pragma once
// Reads values that Qt writes as QVariant from streams of outside input. Qt's own reader trusts
// what it finds: counts reserve memory, a colour's kind is stored as it stands, pictures are decoded
// at any size and icons may name files to load. Here every count is checked against the bytes left,
// containers nest at most 32 deep, colours are read by StreamColor, and pictures (when asked for)
// must be PNG images no larger than 1024 pixels a side; an icon keeps only such pictures and the
// program's own resources it names, never other files. Values of any other GUI kind are refused.

#include "quenderwick_export.h"

#include <QDataStream>
#include <QPixmap>
#include <QVariant>

class QUENDERWICK_EXPORT StreamVariant
{
public:
    enum Kinds {
        CoreAndColors, // values of Qt Core, and colours
        WithPictures   // also images, pixmaps and icons
    };

    // False, with the stream marked corrupt, for a value it refuses or a stream that ended early.
    static bool Read(QDataStream& stream, QVariant& value, Kinds kinds = CoreAndColors);
    // A picture in QPixmap's stream form under the same rule.
    static bool ReadPixmap(QDataStream& stream, QPixmap& pixmap);
};
