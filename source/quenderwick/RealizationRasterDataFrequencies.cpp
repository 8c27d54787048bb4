/*
 * Counts how often each pixel value occurs in a raster, with a separate map for each pixel
 * element. Integer and half-float pixels are keyed by their unsigned bit pattern, so signed and
 * unsigned data share a map and are told apart only when the counts are read. Counting goes
 * through Update for single values and Walk for pixel buffers; reading goes through VisitCounts,
 * which applies the missing-value rule again and turns keys back into numbers. Data type and bit
 * depth are not stored, so callers must pass the same pair for counting and reading.
 */
#include "RealizationRasterDataFrequencies.h"

#include "FrequencyTableStream.h"
#include "HalfFloat.h"
#include "MersenneTwister.h"
#include "RasterMissingRule.h"
#include "TimeSeriesEditing.h"
#include "VersionNumbers.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel elements are read as little-endian machine values");

namespace {

// The pixel element whose map a dataset uses.
enum class Element { None, Int8, Int16, Int32, Int64, Half, Float, Double };

const int DecimalType = 256;
const int SignedType = 512;

// Any data type other than the decimal one is treated as an integer and chosen by depth alone. An
// unsupported depth, such as 8 bits with the decimal type, gives None, which the callers treat as
// having no data.
Element ElementOf(int dataType, int bitDepth)
{
    if (dataType == DecimalType) {
        switch (bitDepth) {
        case 16: return Element::Half;
        case 32: return Element::Float;
        case 64: return Element::Double;
        default: return Element::None;
        }
    }
    switch (bitDepth) {
    case 8: return Element::Int8;
    case 16: return Element::Int16;
    case 32: return Element::Int32;
    case 64: return Element::Int64;
    default: return Element::None;
    }
}

template <typename K>
bool IsNaN(K key)
{
    // The branch is chosen at compile time, so integer keys never reach std::isnan. Half floats
    // are keyed as integers and therefore are not filtered here, even when their pattern is not a
    // number.
    if constexpr (std::is_floating_point_v<K>)
        return std::isnan(key);
    else
        return false;
}

// The missing-value rule for a key of the element's map.
bool IsMissingPattern(Element element, bool isSigned, quint64 pattern, const MissingFlag& missing)
{
    using RasterMissingRule::IsMissing;
    // The pattern arrives widened to 64 bits and is cut back to the element's width before the
    // test. For signed data the byte 255 is thus tested as -1, for unsigned data as 255. Float and
    // double keys are tested by value elsewhere and do not come through here.
    switch (element) {
    case Element::Int8: return isSigned ? IsMissing(qint8(pattern), missing) : IsMissing(quint8(pattern), missing);
    case Element::Int16: return isSigned ? IsMissing(qint16(pattern), missing) : IsMissing(quint16(pattern), missing);
    // A half is passed on as its raw 16 bits, not as a converted number.
    case Element::Half: return IsMissing(quint16(pattern), missing);
    case Element::Int32: return isSigned ? IsMissing(qint32(pattern), missing) : IsMissing(quint32(pattern), missing);
    case Element::Int64: return isSigned ? IsMissing(qint64(pattern), missing) : IsMissing(pattern, missing);
    default: return false;
    }
}

// Adds or removes one occurrence of a key. A NaN is refused first because it has no place in the
// ordering a QMap relies on.
template <typename K>
void Update(QMap<K, int>& map, K key, bool add, bool limited)
{
    if (IsNaN(key))
        return;
    // Removal comes before the limit test, so counts can still be taken out of a map that has
    // stopped accepting values.
    if (!add) {
        CountValueOut(map, key);
        return;
    }
    // The test is "greater than", so a map can grow to Limit + 1 keys. That one extra key is what
    // marks it as capped, and from then on even keys already present are no longer counted up.
    if (limited && map.size() > RealizationRasterDataFrequencies::Limit)
        return;
    CountValueIn(map, key);
}

// Counts the pixels of a buffer into a map, keeping each usable pixel with a probability set by
// keepRatio. It adds to whatever the map already holds.
template <typename K, typename Missing>
void Walk(QMap<K, int>& map, const char* pixels, qint64 count, Missing isMissing, double keepRatio, bool limited)
{
    for (qint64 p = 0; p < count; ++p) {
        // Checked before each pixel, so the walk ends as soon as the map passes the limit and the
        // remaining pixels go uncounted.
        if (limited && map.size() > RealizationRasterDataFrequencies::Limit)
            return;
        K key;
        // Copying the bytes avoids reading through a pointer that may not be aligned for K.
        std::memcpy(&key, pixels + p * qint64(sizeof(K)), sizeof(K));
        if (IsNaN(key) || isMissing(key))
            continue;
        // A random number is drawn only for pixels that passed the tests above, so missing pixels
        // do not advance the generator. The order of these checks therefore affects which pixels a
        // given seed keeps.
        if (RandomU0(MersenneTwisterNext()) <= keepRatio)
            ++map[key];
    }
}

// Calls visit(datum, value, count) for every key of the pixel kind's map that is not missing, in
// key order; value is the key as a double.
template <typename F>
void VisitCounts(const RealizationRasterDataFrequencies& f, int dataType, int bitDepth, const MissingFlag& missing,
                 F visit)
{
    const Element element = ElementOf(dataType, bitDepth);
    const bool isSigned = dataType == SignedType;
    // Shared by the four integer maps. The toSigned function narrows the key to its own width
    // before widening, so that the sign bit carries over: the 8-bit key 254 becomes -2.
    const auto patterns = [&](const auto& map, auto toSigned) {
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (IsMissingPattern(element, isSigned, it.key(), missing))
                continue;
            if (isSigned) {
                const qint64 v = toSigned(it.key());
                visit(MDatum(static_cast<long long>(v)), double(v), it.value());
            } else if (element == Element::Int8 || element == Element::Int16) {
                // Narrow unsigned keys fit an int; the wider ones below need an unsigned 64-bit
                // datum to keep their full range.
                visit(MDatum(int(it.key())), double(it.key()), it.value());
            } else {
                const quint64 v = it.key();
                visit(MDatum(static_cast<unsigned long long>(v)), double(v), it.value());
            }
        }
    };
    switch (element) {
    case Element::Int8: patterns(f.int8Frequencies, [](quint8 k) { return qint64(qint8(k)); }); break;
    case Element::Int16: patterns(f.int16Frequencies, [](quint16 k) { return qint64(qint16(k)); }); break;
    case Element::Int32: patterns(f.int32Frequencies, [](quint32 k) { return qint64(qint32(k)); }); break;
    case Element::Int64: patterns(f.int64Frequencies, [](quint64 k) { return qint64(k); }); break;
    case Element::Half:
        for (auto it = f.halfFloatFrequencies.constBegin(); it != f.halfFloatFrequencies.constEnd(); ++it) {
            double value = 0.0;
            const quint16 pattern = it.key();
            // A pattern that does not convert is skipped in the same way as a missing one.
            if (IsMissingPattern(element, false, pattern, missing) || !ConvertHalfToDouble(&pattern, &value))
                continue;
            visit(MDatum(value), value, it.value());
        }
        break;
    case Element::Float:
        for (auto it = f.floatFrequencies.constBegin(); it != f.floatFrequencies.constEnd(); ++it) {
            if (!missing.IsMissing(it.key()))
                visit(MDatum(double(it.key())), double(it.key()), it.value());
        }
        break;
    case Element::Double:
        for (auto it = f.doubleFrequencies.constBegin(); it != f.doubleFrequencies.constEnd(); ++it) {
            if (!missing.IsMissing(it.key()))
                visit(MDatum(it.key()), it.key(), it.value());
        }
        break;
    case Element::None: break;
    }
}

// The integer bits a datum names: an integer's stored bits, or a whole decimal within 64 bits.
bool IntegerPattern(const MDatum& value, quint64& pattern)
{
    // Integer data keep their bits unchanged, so large 64-bit values do not lose digits by passing
    // through a double.
    if (value.type() == MDatum::Integer) {
        pattern = quint64(value);
        return true;
    }
    const double d = double(value);
    // The accepted range runs from -2^63 up to but not including 2^64, covering both signed and
    // unsigned 64-bit values. Fractions, infinities and NaN are refused, and values outside the
    // range must be stopped here because converting them to an integer would be undefined.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 18446744073709551616.0)
        return false;
    // A negative number goes through the signed type first, since converting a negative double
    // straight to an unsigned type is undefined. So -1.0 becomes a pattern with all 64 bits set.
    pattern = d < 0 ? quint64(qint64(d)) : quint64(d);
    return true;
}

// The tables carry no tags, so this order must match the one in which the first five maps are
// written.
void ReadFiveMaps(QDataStream& in, RealizationRasterDataFrequencies& f)
{
    f.int8Frequencies = ReadFrequencyTable<unsigned char>(in);
    f.int16Frequencies = ReadFrequencyTable<unsigned short>(in);
    f.int32Frequencies = ReadFrequencyTable<unsigned int>(in);
    f.int64Frequencies = ReadFrequencyTable<quint64>(in);
    f.doubleFrequencies = ReadFrequencyTable<double>(in);
}

} // namespace

void RealizationRasterDataFrequencies::Clear()
{
    int8Frequencies.clear();
    int16Frequencies.clear();
    int32Frequencies.clear();
    int64Frequencies.clear();
    doubleFrequencies.clear();
    floatFrequencies.clear();
    halfFloatFrequencies.clear();
}

// The 8-bit map is not limited, as it can never hold more than 256 keys; the other update methods
// pass true.
void RealizationRasterDataFrequencies::UpdateInt8Frequencies(unsigned char value, bool add)
{
    Update(int8Frequencies, value, add, false);
}

void RealizationRasterDataFrequencies::UpdateInt16Frequencies(unsigned short value, bool add)
{
    Update(int16Frequencies, value, add, true);
}

void RealizationRasterDataFrequencies::UpdateInt32Frequencies(unsigned int value, bool add)
{
    Update(int32Frequencies, value, add, true);
}

void RealizationRasterDataFrequencies::UpdateInt64Frequencies(quint64 value, bool add)
{
    Update(int64Frequencies, value, add, true);
}

void RealizationRasterDataFrequencies::UpdateDoubleFrequencies(double value, bool add)
{
    Update(doubleFrequencies, value, add, true);
}

void RealizationRasterDataFrequencies::UpdateFloatFrequencies(float value, bool add)
{
    Update(floatFrequencies, value, add, true);
}

void RealizationRasterDataFrequencies::UpdateHalfFloatFrequencies(unsigned short pattern, bool add)
{
    Update(halfFloatFrequencies, pattern, add, true);
}

// Adds a block of raw pixels to the map of its element without clearing earlier counts, so a
// raster can be counted block by block.
void RealizationRasterDataFrequencies::CountPixels(const char* pixels, qint64 byteLength, qint64 pixelCount,
                                                   int dataType, int bitDepth, const MissingFlag& missing,
                                                   double keepRatio)
{
    const Element element = ElementOf(dataType, bitDepth);
    // Rejecting None here also guarantees a depth of at least 8, so the division by bitDepth / 8
    // below cannot be by zero.
    if (!pixels || element == Element::None)
        return;
    // Only whole pixels that are really in the buffer are read: 10 bytes of 32-bit data hold 2
    // pixels, even if pixelCount says 3.
    const qint64 count = std::min(pixelCount, byteLength / (bitDepth / 8));
    const bool isSigned = dataType == SignedType;
    // Two missing-value tests are needed because integer and half keys are bit patterns, while
    // float and double keys are the values themselves.
    const auto pattern = [&](auto key) { return IsMissingPattern(element, isSigned, key, missing); };
    const auto value = [&](auto key) { return missing.IsMissing(key); };
    switch (element) {
    case Element::Int8: Walk(int8Frequencies, pixels, count, pattern, keepRatio, false); break;
    case Element::Int16: Walk(int16Frequencies, pixels, count, pattern, keepRatio, true); break;
    case Element::Int32: Walk(int32Frequencies, pixels, count, pattern, keepRatio, true); break;
    case Element::Int64: Walk(int64Frequencies, pixels, count, pattern, keepRatio, true); break;
    case Element::Half: Walk(halfFloatFrequencies, pixels, count, pattern, keepRatio, true); break;
    case Element::Float: Walk(floatFrequencies, pixels, count, value, keepRatio, true); break;
    case Element::Double: Walk(doubleFrequencies, pixels, count, value, keepRatio, true); break;
    case Element::None: break;
    }
}

QMap<MDatum, int> RealizationRasterDataFrequencies::DataFrequencies(int dataType, int bitDepth,
                                                                    const MissingFlag& missing) const
{
    QMap<MDatum, int> result;
    VisitCounts(*this, dataType, bitDepth, missing, [&](const MDatum& datum, double value, int count) {
        // A not-a-number half cannot be ordered among the keys.
        if (!std::isnan(value))
            result.insert(datum, count);
    });
    return result;
}

// Returns the number of distinct values that are not missing, whereas the optional capped flag
// looks at the raw number of keys, missing ones included.
int RealizationRasterDataFrequencies::UniqueValueCount(int dataType, int bitDepth, const MissingFlag& missing,
                                                       bool* capped) const
{
    int keys = 0;
    switch (ElementOf(dataType, bitDepth)) {
    case Element::Int8: keys = int8Frequencies.size(); break;
    case Element::Int16: keys = int16Frequencies.size(); break;
    case Element::Int32: keys = int32Frequencies.size(); break;
    case Element::Int64: keys = int64Frequencies.size(); break;
    case Element::Half: keys = halfFloatFrequencies.size(); break;
    case Element::Float: keys = floatFrequencies.size(); break;
    case Element::Double: keys = doubleFrequencies.size(); break;
    case Element::None: break;
    }
    // Uses the same comparison as the counting code, so the flag is set exactly when a limited map
    // has stopped accepting values.
    if (capped)
        *capped = keys > Limit;
    int values = 0;
    VisitCounts(*this, dataType, bitDepth, missing, [&](const MDatum&, double, int) { ++values; });
    return values;
}

// Looks up the count of one value by rebuilding the key under which it would have been stored. The
// missing-value rule plays no part here.
int RealizationRasterDataFrequencies::DatumFrequency(int dataType, int bitDepth, const MDatum& value) const
{
    if (!value.IsNumeric())
        return 0;
    const Element element = ElementOf(dataType, bitDepth);
    if (element == Element::Half || element == Element::Float || element == Element::Double) {
        const double d = value.type() == MDatum::Double ? double(value) : value.toDouble();
        if (std::isnan(d))
            return 0;
        if (element == Element::Double)
            return doubleFrequencies.value(d, 0);
        // The value is rounded to float first, because the keys are floats: 0.1 as a double finds
        // the key 0.1f.
        if (element == Element::Float)
            return floatFrequencies.value(float(d), 0);
        quint16 pattern = 0;
        ConvertDoubleToHalf(&d, &pattern);
        return halfFloatFrequencies.value(pattern, 0);
    }
    quint64 pattern = 0;
    if (!IntegerPattern(value, pattern))
        return 0;
    switch (element) {
    // Narrowing keeps the low bits, which is how signed data are keyed: -1 has all bits set and
    // finds the 8-bit key 255.
    case Element::Int8: return int8Frequencies.value(quint8(pattern), 0);
    case Element::Int16: return int16Frequencies.value(quint16(pattern), 0);
    case Element::Int32: return int32Frequencies.value(quint32(pattern), 0);
    case Element::Int64: return int64Frequencies.value(pattern, 0);
    default: return 0;
    }
}

// Lists each finite value as many times as it was counted, so the result can be as long as the
// number of counted pixels.
QList<double> RealizationRasterDataFrequencies::SortedValues(int dataType, int bitDepth,
                                                             const MissingFlag& missing) const
{
    QList<double> values;
    VisitCounts(*this, dataType, bitDepth, missing, [&](const MDatum&, double value, int count) {
        if (!std::isfinite(value))
            return;
        for (int k = 0; k < count; ++k)
            values.append(value);
    });
    // The keys are ordered as unsigned patterns, which puts negative signed values after the
    // positive ones (-1 is key 255, 1 is key 1), so the values have to be sorted again as numbers.
    std::sort(values.begin(), values.end());
    return values;
}

bool RealizationRasterDataFrequencies::HasUsableValue(int dataType, int bitDepth, const MissingFlag& missing) const
{
    bool found = false;
    VisitCounts(*this, dataType, bitDepth, missing,
                [&](const MDatum&, double value, int) { found = found || std::isfinite(value); });
    return found;
}

// Gives the missing value as a datum of the kind VisitCounts produces for the same element. It
// yields an empty datum when no missing value is set or the depth is not supported.
MDatum RealizationRasterDataFrequencies::MissingDatum(int dataType, int bitDepth, const MissingFlag& missing)
{
    if (missing.kind == 0)
        return MDatum();
    switch (ElementOf(dataType, bitDepth)) {
    case Element::Half: {
        // For halves, the low 16 bits of the 32-bit field hold the bit pattern, not a number.
        const quint16 pattern = quint16(missing.valueInt32);
        double value = 0.0;
        return ConvertHalfToDouble(&pattern, &value) ? MDatum(value) : MDatum();
    }
    case Element::Float: return MDatum(double(missing.valueFloat));
    case Element::Double: return MDatum(missing.valueDouble);
    default: break;
    }
    if (dataType == SignedType) {
        switch (bitDepth) {
        case 8: return MDatum(static_cast<long long>(missing.valueInt8));
        case 16: return MDatum(static_cast<long long>(missing.valueInt16));
        case 32: return MDatum(static_cast<long long>(missing.valueInt32));
        case 64: return MDatum(static_cast<long long>(missing.valueInt64));
        default: return MDatum();
        }
    }
    switch (bitDepth) {
    case 8: return MDatum(int(missing.valueUInt8));
    // The unsigned 16-bit value is likewise taken from the low bits of the 32-bit field, so -1
    // there reads as 65535.
    case 16: return MDatum(int(quint16(missing.valueInt32)));
    case 32: return MDatum(static_cast<unsigned long long>(missing.valueUInt32));
    case 64: return MDatum(static_cast<unsigned long long>(missing.valueUInt64));
    default: return MDatum();
    }
}

QDataStream& operator<<(QDataStream& stream, const RealizationRasterDataFrequencies& frequencies)
{
    // The maps are packed into one byte array, which the stream stores with its length. A reader
    // can then take the whole record at once and leave the outer stream at the right place,
    // whatever the record contains.
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        // Double comes before float and half so that the first five tables keep the order
        // ReadFiveMaps expects; a new table would have to go at the end.
        out << frequencies.int8Frequencies << frequencies.int16Frequencies << frequencies.int32Frequencies
            << frequencies.int64Frequencies << frequencies.doubleFrequencies << frequencies.floatFrequencies
            << frequencies.halfFloatFrequencies;
    }
    stream << record;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, RealizationRasterDataFrequencies& frequencies)
{
    const int version = loadingVersionNumber;
    // Up to this version the five tables lie directly in the stream without an enclosing record.
    // The float and half maps are left as they were.
    if (version <= 170000) {
        ReadFiveMaps(stream, frequencies);
        return stream;
    }
    QByteArray record;
    stream >> record;
    // A record that could not be read in full leaves the maps untouched, and the status of the
    // stream tells the caller.
    if (stream.status() != QDataStream::Ok)
        return stream;
    // A damaged record empties the maps it spoils and goes no further than its own bytes.
    QDataStream in(record);
    ReadFiveMaps(in, frequencies);
    // Records between the two version limits end after five tables, so the last two are read only
    // above this one.
    if (version > 306013) {
        frequencies.floatFrequencies = ReadFrequencyTable<float>(in);
        frequencies.halfFloatFrequencies = ReadFrequencyTable<unsigned short>(in);
    }
    return stream;
}
