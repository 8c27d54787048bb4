#pragma once
// How many pixels of a raster dataset were counted with each value, over all its realizations and
// images. Only the map of the dataset's pixel element is filled; the maps are bounded, and a rebuild
// of a large dataset counts a random sample of its pixels.

#include "quenderwick_export.h"

#include "MDatum.h"
#include "MissingFlag.h"

#include <QList>
#include <QMap>
#include <QtGlobal>

struct QUENDERWICK_EXPORT RealizationRasterDataFrequencies
{
    // Integer and half-float keys are bit patterns (a half map is ordered by pattern, not by value);
    // float and double keys are values. Every count is at least 1.
    QMap<unsigned char, int> int8Frequencies;
    QMap<unsigned short, int> int16Frequencies;
    QMap<unsigned int, int> int32Frequencies;
    QMap<quint64, int> int64Frequencies;
    QMap<double, int> doubleFrequencies;
    QMap<float, int> floatFrequencies;
    QMap<unsigned short, int> halfFloatFrequencies;

    // A map other than the 8-bit one takes a new key only while it holds at most this many, so a
    // map that ran into the limit holds one more.
    static const int Limit = 5000;

    void Clear();

    // One value counted in, or out (an entry leaves at 0; an absent value changes nothing). Adding
    // to a map past the limit changes nothing. Not-a-number values are not counted: they cannot be
    // ordered as keys.
    void UpdateInt8Frequencies(unsigned char value, bool add);
    void UpdateInt16Frequencies(unsigned short value, bool add);
    void UpdateInt32Frequencies(unsigned int value, bool add);
    void UpdateInt64Frequencies(quint64 value, bool add);
    void UpdateDoubleFrequencies(double value, bool add);
    void UpdateFloatFrequencies(float value, bool add);
    void UpdateHalfFloatFrequencies(unsigned short pattern, bool add);

    // Counts the pixels of one image (little-endian elements of the bit depth, at most as many as
    // the bytes hold) into the map of the pixel kind. Missing pixels are skipped; every other pixel
    // takes one draw u of the library's uniform generator and is counted when u <= keepRatio. A
    // limited map stops at the pixel that takes it past the limit. 1-bit images count nothing.
    void CountPixels(const char* pixels, qint64 byteLength, qint64 pixelCount, int dataType, int bitDepth,
                     const MissingFlag& missing, double keepRatio);

    // The questions of a dataset of the data type and bit depth, whose marker is missing.
    // The map of the pixel kind with value keys, the missing value left out: decimal values as
    // doubles, signed patterns as signed 64-bit integers, other 8- and 16-bit patterns as ints and
    // 32- and 64-bit ones as unsigned 64-bit integers.
    QMap<MDatum, int> DataFrequencies(int dataType, int bitDepth, const MissingFlag& missing) const;
    // Distinct values counted, the missing value left out; capped tells whether the map ran into
    // the limit.
    int UniqueValueCount(int dataType, int bitDepth, const MissingFlag& missing, bool* capped) const;
    // The count of one value: a decimal value for a decimal dataset (narrowed to the element), an
    // integer for the others (its low bits are the key); 0 when not counted.
    int DatumFrequency(int dataType, int bitDepth, const MDatum& value) const;
    // Every counted value that is neither missing nor infinite, as many times as it was counted,
    // ascending.
    QList<double> SortedValues(int dataType, int bitDepth, const MissingFlag& missing) const;
    // Whether some counted value is neither missing nor infinite.
    bool HasUsableValue(int dataType, int bitDepth, const MissingFlag& missing) const;
    // The dataset's missing value as a value of its pixel kind (the missing datum when the marker
    // has none or the bit depth has no map).
    static MDatum MissingDatum(int dataType, int bitDepth, const MissingFlag& missing);
};

class QDataStream;

// Writes one byte array holding the seven maps.
QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const RealizationRasterDataFrequencies& frequencies);
// Reads the form of the data version being read (loadingVersionNumber): up to 170000 five maps
// stand unwrapped (the float and half maps are left as they are); later five, then seven maps, are
// wrapped in a byte array. A map that cannot be read is left empty; only the unwrapped form leaves
// the error on the stream.
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, RealizationRasterDataFrequencies& frequencies);
