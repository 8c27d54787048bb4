#pragma once
// How often each distinct value of a vector dataset occurs; only the table of the dataset's data
// type is filled.

#include "quenderwick_export.h"

#include <QMap>
#include <QString>

struct QUENDERWICK_EXPORT RealizationVectorDataFrequencies
{
    QMap<int, int> integerFrequencies;
    QMap<double, int> doubleFrequencies;
    QMap<QString, int> stringFrequencies;

    QMap<int, int>* GetIntegerFrequencies() { return &integerFrequencies; }
    QMap<double, int>* GetDoubleFrequencies() { return &doubleFrequencies; }
    QMap<QString, int>* GetStringFrequencies() { return &stringFrequencies; }
    // The table of a value type, chosen by a null pointer of that type.
    QMap<int, int>& Counts(int*) { return integerFrequencies; }
    QMap<double, int>& Counts(double*) { return doubleFrequencies; }
    QMap<QString, int>& Counts(QString*) { return stringFrequencies; }
};

class QDataStream;

// Writes today's record: one byte array holding the three maps.
QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const RealizationVectorDataFrequencies& frequencies);
// Reads the form of the data version being read (loadingVersionNumber): before 170001 the three
// maps stand unwrapped, and before 201006 text values are stored as byte strings.
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, RealizationVectorDataFrequencies& frequencies);
