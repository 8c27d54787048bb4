#pragma once
// The variogram-model XML file that other programs read: the nugget, then each structure with its
// contribution, type, ranges and angle. Written by hand, byte for byte: no declaration, four spaces
// of indent per level, empty elements closed in place, no line break after the root, numbers in the
// 'G' form with 15 significant digits whatever the locale.

#include "VariogramModelAtT.h"

#include <QByteArray>
#include <QString>

class VariogramModelXml
{
public:
    static QByteArray Document(const VariogramModelAtT& model);
    // A number as the file writes it: 100, 0.5, 1.5707963267949, 1E-05.
    static QString Number(double value);
};
