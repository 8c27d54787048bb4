#include "RealizationRasterDataFrequencies.h"

#include "MersenneTwister.h"

#include "LoadingVersionScope.h"
#include "StreamBytes.h"

#include "CountTotal.h"

#include <gtest/gtest.h>

#include <QDataStream>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

const int Decimal = 256;
const int Signed = 512;
const int Unsigned = 1024;
const int Colour = 4096;

// Pixel bytes of little-endian elements.
template <typename T>
QByteArray Pixels(const std::vector<T>& values)
{
    QByteArray bytes(int(values.size() * sizeof(T)), '\0');
    std::memcpy(bytes.data(), values.data(), size_t(bytes.size()));
    return bytes;
}

template <typename T>
void Count(RealizationRasterDataFrequencies& f, const std::vector<T>& values, int type, const MissingFlag& missing,
           double ratio = 1.0)
{
    const QByteArray bytes = Pixels(values);
    f.CountPixels(bytes.constData(), bytes.size(), qint64(values.size()), type, int(sizeof(T) * 8), missing, ratio);
}

MissingFlag Marker(int kind)
{
    MissingFlag m;
    m.kind = kind;
    return m;
}

} // namespace

TEST(RasterFrequencyMaps, LimitedMapsStopTakingNewValuesPastTheLimit)
{
    RealizationRasterDataFrequencies f;
    for (unsigned v = 0; v < 5000; ++v)
        f.UpdateInt32Frequencies(v, true);
    bool capped = true;
    EXPECT_EQ(5000, f.UniqueValueCount(Unsigned, 32, MissingFlag(), &capped));
    EXPECT_FALSE(capped); // exactly 5000 keys
    for (unsigned v = 5000; v < 6000; ++v)
        f.UpdateInt32Frequencies(v, true);
    EXPECT_EQ(5001, f.int32Frequencies.size()); // the 5001st key entered, no further one
    EXPECT_EQ(5001, f.UniqueValueCount(Unsigned, 32, MissingFlag(), &capped));
    EXPECT_TRUE(capped);

    f.UpdateInt32Frequencies(7, true); // also a counted value is not counted once past the limit
    EXPECT_EQ(1, f.int32Frequencies.value(7));
    f.UpdateInt32Frequencies(7, false); // counting out still works
    EXPECT_FALSE(f.int32Frequencies.contains(7));
    f.UpdateInt32Frequencies(7, false); // and an absent value changes nothing
    f.UpdateInt32Frequencies(7, false);
    EXPECT_EQ(5000, f.int32Frequencies.size());

    // The same limit on every map but the 8-bit one.
    RealizationRasterDataFrequencies d;
    for (int v = 0; v < 5100; ++v) {
        d.UpdateDoubleFrequencies(v, true);
        d.UpdateFloatFrequencies(float(v), true);
        d.UpdateHalfFloatFrequencies(quint16(v), true);
        d.UpdateInt16Frequencies(quint16(v), true);
        d.UpdateInt64Frequencies(quint64(v), true);
    }
    EXPECT_EQ(5001, d.doubleFrequencies.size());
    EXPECT_EQ(5001, d.floatFrequencies.size());
    EXPECT_EQ(5001, d.halfFloatFrequencies.size());
    EXPECT_EQ(5001, d.int16Frequencies.size());
    EXPECT_EQ(5001, d.int64Frequencies.size());
    for (int v = 0; v < 300; ++v)
        d.UpdateInt8Frequencies(quint8(v), true);
    EXPECT_EQ(256, d.int8Frequencies.size());
    EXPECT_EQ(2, d.int8Frequencies.value(0)); // 0 and 256 share the byte

    d.Clear();
    EXPECT_TRUE(d.doubleFrequencies.isEmpty() && d.floatFrequencies.isEmpty() && d.halfFloatFrequencies.isEmpty()
                && d.int8Frequencies.isEmpty() && d.int16Frequencies.isEmpty() && d.int64Frequencies.isEmpty());
}

TEST(RasterFrequencyMaps, KeysBecomeValuesOfTheDatasetsPixelKind)
{
    RealizationRasterDataFrequencies f;
    f.UpdateInt8Frequencies(0xFF, true);
    f.UpdateInt8Frequencies(0xFF, true);
    f.UpdateInt8Frequencies(0x01, true);
    // Signed 8-bit: the byte 0xFF is -1; the low byte of the integer is the key, so -1 and 255 agree.
    const QMap<MDatum, int> asSigned = f.DataFrequencies(Signed, 8, MissingFlag());
    ASSERT_EQ(2, asSigned.size());
    EXPECT_EQ(-1.0, asSigned.firstKey().toDouble());
    EXPECT_TRUE(asSigned.firstKey().IsSigned());
    EXPECT_EQ(2, asSigned.first());
    EXPECT_EQ(2, f.DatumFrequency(Signed, 8, MDatum(-1)));
    EXPECT_EQ(2, f.DatumFrequency(Signed, 8, MDatum(255)));
    EXPECT_EQ(0, f.DatumFrequency(Signed, 8, MDatum(2)));
    // Unsigned and colour 8-bit: the byte as a non-negative int.
    const QMap<MDatum, int> asUnsigned = f.DataFrequencies(Colour, 8, MissingFlag());
    EXPECT_EQ(255.0, asUnsigned.lastKey().toDouble());
    EXPECT_EQ(MDatum::Integer, asUnsigned.lastKey().type());

    // Signed 32-bit pattern of -70000 (0xFFFEEE90); unsigned 64-bit all bits set.
    f.UpdateInt32Frequencies(0xFFFEEE90u, true);
    EXPECT_EQ(-70000.0, f.DataFrequencies(Signed, 32, MissingFlag()).firstKey().toDouble());
    EXPECT_EQ(4294897296.0, f.DataFrequencies(Unsigned, 32, MissingFlag()).firstKey().toDouble());
    EXPECT_EQ(1, f.DatumFrequency(Signed, 32, MDatum(-70000)));
    f.UpdateInt64Frequencies(~quint64(0), true);
    const MDatum top = f.DataFrequencies(Unsigned, 64, MissingFlag()).firstKey();
    EXPECT_FALSE(top.IsSigned());
    EXPECT_EQ(~quint64(0), quint64(top));
    EXPECT_EQ(-1.0, f.DataFrequencies(Signed, 64, MissingFlag()).firstKey().toDouble());

    // Half floats: pattern 0x3C00 is 1.0 and 0xC000 is -2.0 (IEEE binary16).
    f.UpdateHalfFloatFrequencies(0x3C00, true);
    f.UpdateHalfFloatFrequencies(0xC000, true);
    const QMap<MDatum, int> halves = f.DataFrequencies(Decimal, 16, MissingFlag());
    ASSERT_EQ(2, halves.size());
    EXPECT_EQ(-2.0, halves.firstKey().toDouble());
    EXPECT_EQ(1.0, halves.lastKey().toDouble());
    EXPECT_EQ(1, f.DatumFrequency(Decimal, 16, MDatum(1.0)));
    EXPECT_EQ(1, f.DatumFrequency(Decimal, 16, MDatum(1))); // an integer asks for the same value
    // Floats: keys are values; a decimal is narrowed to float for the look-up.
    f.UpdateFloatFrequencies(0.1f, true);
    EXPECT_EQ(1, f.DatumFrequency(Decimal, 32, MDatum(0.1)));
    EXPECT_EQ(double(0.1f), f.DataFrequencies(Decimal, 32, MissingFlag()).firstKey().toDouble());

    // Depths without a map, and values that name no key.
    EXPECT_TRUE(f.DataFrequencies(Unsigned, 1, MissingFlag()).isEmpty());
    EXPECT_TRUE(f.DataFrequencies(Decimal, 8, MissingFlag()).isEmpty());
    EXPECT_EQ(0, f.UniqueValueCount(Unsigned, 1, MissingFlag(), nullptr));
    EXPECT_EQ(0, f.DatumFrequency(Unsigned, 1, MDatum(1)));
    EXPECT_EQ(0, f.DatumFrequency(Signed, 8, MDatum()));
    EXPECT_EQ(0, f.DatumFrequency(Signed, 8, MDatum("255")));
    EXPECT_EQ(0, f.DatumFrequency(Signed, 8, MDatum(255.5)));
    EXPECT_EQ(0, f.DatumFrequency(Decimal, 32, MDatum(std::nan(""))));
}

TEST(RasterFrequencyMaps, TheMissingValueIsCountedButNotReportedAsAValue)
{
    // Double marker -9999 (kind 0x100).
    RealizationRasterDataFrequencies f;
    MissingFlag m = Marker(0x100);
    m.valueDouble = -9999.0;
    f.UpdateDoubleFrequencies(-9999.0, true);
    f.UpdateDoubleFrequencies(3.5, true);
    EXPECT_EQ(1, f.doubleFrequencies.value(-9999.0));
    EXPECT_EQ((QMap<MDatum, int> { { MDatum(3.5), 1 } }), f.DataFrequencies(Decimal, 64, m));
    EXPECT_EQ(1, f.UniqueValueCount(Decimal, 64, m, nullptr));
    EXPECT_EQ(2, f.UniqueValueCount(Decimal, 64, MissingFlag(), nullptr)); // kind 0: no missing value
    EXPECT_EQ(1, f.DatumFrequency(Decimal, 64, RealizationRasterDataFrequencies::MissingDatum(Decimal, 64, m)));

    // Unsigned 16-bit pixels compare with valueInt32; valueUInt16 plays no part.
    RealizationRasterDataFrequencies u;
    MissingFlag m16 = Marker(0x3000);
    m16.valueInt32 = 65535;
    m16.valueUInt16 = 7;
    u.UpdateInt16Frequencies(65535, true);
    u.UpdateInt16Frequencies(7, true);
    EXPECT_EQ((QMap<MDatum, int> { { MDatum(7), 1 } }), u.DataFrequencies(Unsigned, 16, m16));
    // Signed 16-bit pixels compare with valueInt16 (sign-extended -32768 is the pattern 0x8000).
    MissingFlag s16 = Marker(0x2000);
    s16.valueInt16 = -32768;
    u.UpdateInt16Frequencies(0x8000, true);
    EXPECT_EQ(3, u.UniqueValueCount(Signed, 16, MissingFlag(), nullptr));
    EXPECT_EQ(2, u.UniqueValueCount(Signed, 16, s16, nullptr));
    // Half floats compare their pattern with valueInt32: 0x7BFF is 65504.
    RealizationRasterDataFrequencies h;
    MissingFlag mh = Marker(0x3000);
    mh.valueInt32 = 0x7BFF;
    h.UpdateHalfFloatFrequencies(0x7BFF, true);
    h.UpdateHalfFloatFrequencies(0x3C00, true);
    EXPECT_EQ((QMap<MDatum, int> { { MDatum(1.0), 1 } }), h.DataFrequencies(Decimal, 16, mh));
    EXPECT_EQ(65504.0, RealizationRasterDataFrequencies::MissingDatum(Decimal, 16, mh).toDouble());
    EXPECT_EQ(1, h.DatumFrequency(Decimal, 16, RealizationRasterDataFrequencies::MissingDatum(Decimal, 16, mh)));
    EXPECT_TRUE(RealizationRasterDataFrequencies::MissingDatum(Decimal, 16, MissingFlag()).IsMissing());
}

TEST(RasterFrequencyMaps, ImagesAreCountedWithoutMissingPixels)
{
    // Signed 16-bit image {-1, 5, 5, -32768, 7} with -32768 missing: -1:1, 5:2, 7:1.
    RealizationRasterDataFrequencies f;
    MissingFlag m = Marker(0x2000);
    m.valueInt16 = -32768;
    Count<qint16>(f, { -1, 5, 5, -32768, 7 }, Signed, m);
    EXPECT_EQ((QMap<unsigned short, int> { { 5, 2 }, { 7, 1 }, { 0xFFFF, 1 } }), f.int16Frequencies);
    EXPECT_EQ(4, Total(f.DataFrequencies(Signed, 16, m)));
    EXPECT_TRUE(f.halfFloatFrequencies.isEmpty()); // a dataset uses only its own map

    // A float image: the missing value and not-a-number are left out, infinity is a value.
    RealizationRasterDataFrequencies g;
    MissingFlag mf = Marker(0x200);
    mf.valueFloat = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    Count<float>(g, { 1.0f, std::numeric_limits<float>::max(), std::nanf(""), inf, 1.0f }, Decimal, mf);
    EXPECT_EQ((QMap<float, int> { { 1.0f, 2 }, { inf, 1 } }), g.floatFrequencies);

    // A short buffer is read no further than its bytes: 3 of the 5 pixels claimed.
    RealizationRasterDataFrequencies s;
    const QByteArray bytes = Pixels<quint32>({ 1, 2, 3 });
    s.CountPixels(bytes.constData(), bytes.size(), 5, Unsigned, 32, MissingFlag(), 1.0);
    EXPECT_EQ(3, s.int32Frequencies.size());
    s.CountPixels(bytes.constData(), bytes.size(), 3, Unsigned, 1, MissingFlag(), 1.0); // 1 bit: no map
    s.CountPixels(nullptr, 0, 3, Unsigned, 32, MissingFlag(), 1.0);
    EXPECT_EQ(3, s.int32Frequencies.size());
}

TEST(RasterFrequencyMaps, AnImageWalkStopsWhenItsMapPassesTheLimit)
{
    // 6000 distinct values: the walk stops after the 5001st key; a second image adds nothing.
    std::vector<quint32> values(6000);
    for (quint32 i = 0; i < 6000; ++i)
        values[i] = i;
    RealizationRasterDataFrequencies f;
    Count(f, values, Unsigned, MissingFlag());
    EXPECT_EQ(5001, f.int32Frequencies.size());
    EXPECT_EQ(5000u, f.int32Frequencies.lastKey());
    Count(f, values, Unsigned, MissingFlag());
    EXPECT_EQ(5001, f.int32Frequencies.size());
    EXPECT_EQ(1, f.int32Frequencies.value(0));

    // The 8-bit map has no limit: every pixel of both images is counted.
    std::vector<quint8> bytes(6000, 9);
    RealizationRasterDataFrequencies e;
    Count(e, bytes, Unsigned, MissingFlag());
    Count(e, bytes, Unsigned, MissingFlag());
    EXPECT_EQ(12000, e.int8Frequencies.value(9));
}

TEST(RasterFrequencyMaps, EachPresentPixelTakesOneDrawAndIsKeptWhenTheDrawIsAtMostTheRatio)
{
    // The published first outputs of MT19937 seeded with 5489 are 3499211612, 581869302, 3890346734,
    // so u = output / 2^32 is 0.815, 0.135, 0.906: with ratio 0.5 only the second present pixel is
    // kept. The missing pixel (255) takes no draw.
    RealizationRasterDataFrequencies f;
    MissingFlag m = Marker(0x1400);
    m.valueUInt8 = 255;
    MersenneTwisterSeed(5489u);
    Count<quint8>(f, { 1, 255, 2, 3 }, Unsigned, m, 0.5);
    EXPECT_EQ((QMap<unsigned char, int> { { 2, 1 } }), f.int8Frequencies);
    MersenneTwisterSeed(5489u);
    for (int i = 0; i < 3; ++i)
        MersenneTwisterNext();
    const quint32 fourth = MersenneTwisterNext();
    MersenneTwisterSeed(5489u);
    Count<quint8>(f, { 1, 255, 2, 3 }, Unsigned, m, 0.5);
    EXPECT_EQ(fourth, MersenneTwisterNext()); // three draws, one per present pixel
}

TEST(RasterFrequencyMaps, LargeImagesAreSampledToAboutTheLimit)
{
    // 20000 pixels of 10 values with ratio 5000/20000: the kept count is binomial(20000, 0.25),
    // mean 5000, standard deviation sqrt(20000 * 0.25 * 0.75) = 61.2.
    std::vector<double> values(20000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 10) / 4.0;
    RealizationRasterDataFrequencies f;
    MersenneTwisterSeed(11u);
    Count(f, values, Decimal, MissingFlag(), 5000.0 / 20000.0);
    const int kept = Total(f.DataFrequencies(Decimal, 64, MissingFlag()));
    EXPECT_NEAR(5000, kept, 5 * 61.2);
    EXPECT_EQ(10, f.doubleFrequencies.size());
    // Each value alone: binomial(2000, 0.25), mean 500, standard deviation 19.4.
    for (int count : f.doubleFrequencies)
        EXPECT_NEAR(500, count, 5 * 19.4);
}

TEST(RasterFrequencyMaps, ValueListsForClassBreaksAndValidity)
{
    // Half patterns 0xC000 (-2), 0xBC00 (-1), 0x3C00 (1) and 0x7C00 (+infinity): ordered by pattern
    // they would read 1, inf, -2, -1; the list is by value and leaves the infinity out.
    RealizationRasterDataFrequencies f;
    f.UpdateHalfFloatFrequencies(0x3C00, true);
    f.UpdateHalfFloatFrequencies(0x7C00, true);
    f.UpdateHalfFloatFrequencies(0xC000, true);
    f.UpdateHalfFloatFrequencies(0xC000, true);
    f.UpdateHalfFloatFrequencies(0xBC00, true);
    EXPECT_EQ((QList<double> { -2.0, -2.0, -1.0, 1.0 }), f.SortedValues(Decimal, 16, MissingFlag()));
    EXPECT_TRUE(f.HasUsableValue(Decimal, 16, MissingFlag()));

    // Signed bytes sort by value: 0xFE is -2, 0x03 is 3.
    f.UpdateInt8Frequencies(0x03, true);
    f.UpdateInt8Frequencies(0xFE, true);
    EXPECT_EQ((QList<double> { -2.0, 3.0 }), f.SortedValues(Signed, 8, MissingFlag()));
    EXPECT_EQ((QList<double> { 3.0, 254.0 }), f.SortedValues(Unsigned, 8, MissingFlag()));

    // Only the missing value and infinities: nothing usable.
    RealizationRasterDataFrequencies d;
    MissingFlag m = Marker(0x100);
    m.valueDouble = -9999.0;
    d.UpdateDoubleFrequencies(-9999.0, true);
    d.UpdateDoubleFrequencies(-std::numeric_limits<double>::infinity(), true);
    EXPECT_FALSE(d.HasUsableValue(Decimal, 64, m));
    EXPECT_TRUE(d.SortedValues(Decimal, 64, m).isEmpty());
    EXPECT_TRUE(d.HasUsableValue(Decimal, 64, MissingFlag())); // without a marker -9999 is a value
    EXPECT_FALSE(d.HasUsableValue(Unsigned, 1, MissingFlag()));
}

TEST(RasterFrequencyMaps, RecordLayout)
{
    // The payload by hand: seven maps in Qt's map form (quint32 count, then key and qint32 count
    // from the largest key down), float keys as 8-byte doubles; the record is the payload as a byte
    // array (quint32 length first), all big-endian.
    RealizationRasterDataFrequencies f;
    f.int8Frequencies = { { 1, 2 }, { 9, 1 } };
    f.floatFrequencies = { { 0.5f, 3 } };
    const QByteArray payload = QByteArray::fromHex("00000002"
                                                   "09"
                                                   "00000001"
                                                   "01"
                                                   "00000002"
                                                   "00000000"
                                                   "00000000"
                                                   "00000000"
                                                   "00000000"
                                                   "00000001"
                                                   "3FE0000000000000"
                                                   "00000003"
                                                   "00000000");
    QByteArray expected = QByteArray::fromHex("00000032") + payload;
    ASSERT_EQ(0x32, payload.size());
    EXPECT_EQ(expected, StreamBytes([&](QDataStream& out) { out << f; }));
}

TEST(RasterFrequencyMaps, RecordsOfEveryLayoutAreRead)
{
    RealizationRasterDataFrequencies all;
    all.int8Frequencies = { { 200, 4 } };
    all.int16Frequencies = { { 0x8000, 1 } };
    all.int32Frequencies = { { 7, 2 } };
    all.int64Frequencies = { { ~quint64(0), 5 } };
    all.doubleFrequencies = { { -0.25, 6 } };
    all.floatFrequencies = { { 1.5f, 7 } };
    all.halfFloatFrequencies = { { 0x3C00, 8 } };
    const auto sameMaps = [](const RealizationRasterDataFrequencies& a, const RealizationRasterDataFrequencies& b) {
        return a.int8Frequencies == b.int8Frequencies && a.int16Frequencies == b.int16Frequencies
               && a.int32Frequencies == b.int32Frequencies && a.int64Frequencies == b.int64Frequencies
               && a.doubleFrequencies == b.doubleFrequencies && a.floatFrequencies == b.floatFrequencies
               && a.halfFloatFrequencies == b.halfFloatFrequencies;
    };
    {
        LoadingVersionScope scope(serializationVersionNumber);
        const QByteArray bytes = StreamBytes([&](QDataStream& out) { out << all << qint32(77); });
        QDataStream in(bytes);
        RealizationRasterDataFrequencies read;
        qint32 after = 0;
        in >> read >> after;
        EXPECT_TRUE(sameMaps(all, read));
        EXPECT_EQ(77, after);
    }
    // Older layouts hold five maps; float and half maps are left as they were.
    RealizationRasterDataFrequencies kept;
    kept.floatFrequencies = { { 9.0f, 1 } };
    kept.halfFloatFrequencies = { { 1, 1 } };
    const auto fiveMaps = [&](QDataStream& out) {
        out << all.int8Frequencies << all.int16Frequencies << all.int32Frequencies << all.int64Frequencies
            << all.doubleFrequencies;
    };
    for (int version : { 170001, 306013 }) {
        LoadingVersionScope scope(version);
        QByteArray payload = StreamBytes(fiveMaps);
        const QByteArray bytes = StreamBytes([&](QDataStream& out) { out << payload << qint32(77); });
        QDataStream in(bytes);
        RealizationRasterDataFrequencies read = kept;
        qint32 after = 0;
        in >> read >> after;
        EXPECT_EQ(all.int64Frequencies, read.int64Frequencies) << version;
        EXPECT_EQ(all.doubleFrequencies, read.doubleFrequencies) << version;
        EXPECT_EQ(kept.floatFrequencies, read.floatFrequencies) << version;
        EXPECT_EQ(kept.halfFloatFrequencies, read.halfFloatFrequencies) << version;
        EXPECT_EQ(77, after) << version;
    }
    {
        LoadingVersionScope scope(170000);
        const QByteArray bytes = StreamBytes([&](QDataStream& out) {
            fiveMaps(out);
            out << qint32(77);
        });
        QDataStream in(bytes);
        RealizationRasterDataFrequencies read = kept;
        qint32 after = 0;
        in >> read >> after;
        EXPECT_EQ(all.int8Frequencies, read.int8Frequencies);
        EXPECT_EQ(all.doubleFrequencies, read.doubleFrequencies);
        EXPECT_EQ(kept.floatFrequencies, read.floatFrequencies);
        EXPECT_EQ(77, after);
    }
}

TEST(RasterFrequencyMaps, DamagedRecords)
{
    // A payload cut inside the second map: the first map is read, the rest are empty, and the
    // outer stream goes on after the byte array.
    QByteArray payload = QByteArray::fromHex("00000001"
                                             "05"
                                             "00000003"
                                             "00000002"
                                             "0001"
                                             "00000001");
    LoadingVersionScope current(serializationVersionNumber);
    RealizationRasterDataFrequencies read;
    read.doubleFrequencies = { { 1.0, 1 } };
    {
        const QByteArray bytes = StreamBytes([&](QDataStream& out) { out << payload << qint32(77); });
        QDataStream in(bytes);
        qint32 after = 0;
        in >> read >> after;
        EXPECT_EQ(QDataStream::Ok, in.status());
        EXPECT_EQ(77, after);
        EXPECT_EQ((QMap<unsigned char, int> { { 5, 3 } }), read.int8Frequencies);
        EXPECT_TRUE(read.int16Frequencies.isEmpty());
        EXPECT_TRUE(read.doubleFrequencies.isEmpty());
    }
    // A key repeated in a damaged record is kept once.
    {
        const QByteArray repeated = QByteArray::fromHex("00000002"
                                                        "05"
                                                        "00000003"
                                                        "05"
                                                        "00000004");
        const QByteArray bytes = StreamBytes([&](QDataStream& out) { out << repeated; });
        QDataStream in(bytes);
        RealizationRasterDataFrequencies r;
        in >> r;
        EXPECT_EQ(1, r.int8Frequencies.size());
    }
    // The byte array itself cut short, and the unwrapped layout cut short, fail the stream.
    {
        const QByteArray bytes = QByteArray::fromHex("00001000"
                                                     "0102");
        QDataStream in(bytes);
        RealizationRasterDataFrequencies r;
        in >> r;
        EXPECT_NE(QDataStream::Ok, in.status());
    }
    {
        LoadingVersionScope scope(150000);
        const QByteArray bytes = QByteArray::fromHex("00000001"
                                                     "05");
        QDataStream in(bytes);
        RealizationRasterDataFrequencies r;
        in >> r;
        EXPECT_NE(QDataStream::Ok, in.status());
        EXPECT_TRUE(r.int8Frequencies.isEmpty());
    }
}
