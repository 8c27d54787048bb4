#pragma once
// The front of a project file that the data library saves and loads on its own: the data version
// as text, the application name, and fixed colour, flag and count fields. Reading recognises the
// version, refuses files it cannot read and sets the stream's data version for the records after it.

#include "quenderwick_export.h"

#include <QDataStream>

class QUENDERWICK_EXPORT HeadlessProjectHeader
{
public:
    // The stream data version used for files of a given data version (a*100000 + b*1000 + c).
    static int StreamVersionFor(int fileVersion);

    // Sets the stream's data version for the current file version and writes the front fields.
    static void Write(QDataStream& stream);
    // Reads the front fields, setting the loading version and the stream's data version. False for
    // a version text longer than 8 characters or without "." as its second character, for a
    // version newer than this library's, and for a stream that ends early.
    static bool Read(QDataStream& stream);
};
