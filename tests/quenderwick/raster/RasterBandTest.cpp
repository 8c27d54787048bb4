/*
 * Checks how raster pixels are laid out as bytes, read back, compared with a missing marker and
 * moved between an image and its block in the store. An MRasterBand is a plain value that holds
 * its pixels itself, while an MRasterObservation built from one puts them in a block at once and
 * keeps the grid, type, colour map and block id. Access goes through check-outs that nest by a
 * counter, and the last check-in writes a changed image back. Many tests therefore call a setter
 * and then read the raw block, comparing it with bytes worked out by hand.
 */
#include "MRasterObservation.h"
#include "ProjectDataStore.h"

#include "FreshBlockStore.h"
#include "LoadingVersionScope.h"
#include "QuotedAssertion.h"
#include "StreamBytes.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Adds nothing to its base. It gives the tests below their own suite name while the base's set-up
// still runs for each of them.
class RasterBand : public FreshBlockStore
{
};

// Destroying the image also removes its block from the store, so this pointer owns both.
typedef std::unique_ptr<MRasterObservation> Image;

// Takes ints because a braced list of chars would reject 0xFF as a narrowing conversion where char
// is signed.
QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

// An image over the given pixel bytes.
Image MakeImage(int columns, int rows, DataType type, int bitDepth, const QByteArray& pixels,
                const QVector<unsigned int>& colorMap = {})
{
    // The buffer must hold at least as many bytes as the grid and bit depth call for, since a bare
    // pointer carries no length. The band is gone once the function returns, so the image has to
    // stand without it.
    const MRasterBand band(columns, rows, type, bitDepth, pixels.constData(), colorMap);
    return Image(new MRasterObservation(band));
}

// An image whose bytes are all zero.
Image ZeroImage(int columns, int rows, DataType type, int bitDepth)
{
    // Sizing the buffer with ByteLength keeps it in step with what the band reads, including the
    // extra byte of one-bit grids.
    return MakeImage(columns, rows, type, bitDepth,
                     QByteArray(int(MRasterBand::ByteLength(columns, rows, bitDepth)), '\0'));
}

QByteArray Block(const MRasterObservation& image)
{
    QByteArray bytes;
    // A block that cannot be read fails the test here but does not stop it, and whatever is in
    // bytes is returned.
    EXPECT_TRUE(ReadDataBlock(image.GetBlockId(), bytes));
    return bytes;
}

// Takes an image's block out of the store behind its back.
void DropBlock(int id)
{
    DeleteDataBlock(id);
    QByteArray bytes;
    // Inside a helper a failed assertion returns from the helper only, so the calling test would
    // go on.
    ASSERT_FALSE(ReadDataBlock(id, bytes));
}

// Sets the kind and leaves the value members at their defaults, so a test fills in just the member
// it wants compared.
MissingFlag Marker(qint32 kind)
{
    MissingFlag flag;
    flag.kind = kind;
    return flag;
}

} // namespace

TEST_F(RasterBand, ByteLengthsFollowTheBitDepth)
{
    struct Case
    {
        int columns, rows, depth, bytes;
    };
    // n / 8 + 1 for one bit, depth * n / 8 otherwise (worked by hand).
    const Case cases[] = { { 10, 1, 1, 2 }, { 8, 1, 1, 2 },   { 16, 1, 1, 3 },  { 3, 2, 16, 12 },
                           { 3, 2, 8, 6 },  { 2, 2, 64, 32 }, { 5, 1, 32, 20 }, { 3, 1, 4, 1 } };
    for (const Case& c : cases) {
        // Examples: ten one-bit pixels take 10 / 8 + 1 = 2 bytes, and eight also take 2, because
        // the extra byte is added even when the bits fill a byte exactly. Three 4-bit pixels take
        // 12 / 8 = 1 byte, the division dropping the half.
        const MRasterBand band(c.columns, c.rows, 256, c.depth);
        EXPECT_EQ(c.bytes, band.GetByteLength()) << c.columns << "x" << c.rows << "@" << c.depth;
        EXPECT_EQ(c.rows, band.Rows());
        EXPECT_EQ(c.columns, band.Columns());
        EXPECT_EQ(c.depth, band.BitDepth());
    }
    // A default band may be empty, unlike one built with explicit sizes, which must have at least
    // one byte.
    const MRasterBand empty;
    EXPECT_EQ(0, empty.Rows());
    EXPECT_EQ(256, empty.Type());
    EXPECT_EQ(0, empty.GetByteLength());
}

TEST_F(RasterBand, AnEmptyGridOrNoBitsIsRefused)
{
    // No columns give 0 pixels and so 0 bytes. The next case gets there by 9 pixels of 0 bits.
    EXPECT_EQ("int(byteLength) > 0", QuotedAssertion([] { MRasterBand(0, 3, 256, 32); }));
    EXPECT_EQ("int(byteLength) > 0", QuotedAssertion([] { MRasterBand(3, 3, 256, 0); }));
    // Two negative dimensions would multiply to a positive pixel count.
    EXPECT_EQ("int(byteLength) > 0", QuotedAssertion([] { MRasterBand(-2, -3, 512, 8); }));
    // These are 10^10 pixels of 8 bytes, 8 * 10^10 bytes in all and far beyond the int range. The
    // call must end with the memory message rather than the one about the length.
    EXPECT_EQ("Insufficient memory to create new raster",
              QuotedAssertion([] { MRasterBand(100000, 100000, 256, 64); }));
}

TEST_F(RasterBand, BandsCopyPixelsAndColourMapsAsValues)
{
    const QByteArray pixels = Bytes({ 1, 2, 3, 4 });
    MRasterBand band(2, 2, 4096, 8, pixels.constData(), { 0xFF0000FFu, 7u });
    // The copy is taken before the change so that shared pixel or colour storage would show up in
    // the checks on it.
    MRasterBand copy(band);
    band.SetData(Bytes({ 9, 9, 9, 9 }).constData(), { 1u });
    EXPECT_EQ(pixels, QByteArray(copy.GetData(), copy.GetByteLength()));
    EXPECT_EQ((QVector<unsigned int> { 0xFF0000FFu, 7u }), copy.GetColorMap());
    EXPECT_EQ(Bytes({ 9, 9, 9, 9 }), QByteArray(band.GetData(), band.GetByteLength()));
    EXPECT_EQ(QVector<unsigned int> { 1u }, band.GetColorMap());
}

TEST_F(RasterBand, ANewImageIsStoredAtOnceAndNotCheckedOut)
{
    const QByteArray pixels = Bytes({ 0x10, 0x20, 0x30 });
    Image image = MakeImage(3, 1, 1024, 8, pixels, { 5u });
    // 0 is a valid block id, and -1 stands for no block, as the damaged-record test shows.
    EXPECT_GE(image->GetBlockId(), 0);
    EXPECT_EQ(0, image->GetCheckOutCount());
    EXPECT_FALSE(image->IsDirty());
    EXPECT_EQ(0, image->GetByteLength()); // the pixels live in the block only
    EXPECT_EQ(pixels, Block(*image));     // the block is the raw pixel bytes, no header
    EXPECT_EQ(QVector<unsigned int> { 5u }, image->GetColorMap());

    // The id is saved first because the image can no longer be asked once it is destroyed.
    const int block = image->GetBlockId();
    image.reset();
    QByteArray gone;
    EXPECT_FALSE(ReadDataBlock(block, gone));
}

TEST_F(RasterBand, OneBitPixelsArePackedLowBitFirst)
{
    Image image = ZeroImage(10, 1, 1024, 1);
    // No check-out is held here, so the call loads the block, changes it and writes it back before
    // it returns. That is why reading the block directly shows the new bit.
    ASSERT_TRUE(image->SetValue(quint64(1), 3, 0));
    EXPECT_EQ(Bytes({ 0x08, 0x00 }), Block(*image)); // bit 3 of byte 0
    ASSERT_TRUE(image->SetValue(quint64(1), 9, 0));
    EXPECT_EQ(Bytes({ 0x08, 0x02 }), Block(*image)); // pixel 9: bit 1 of byte 1
    ASSERT_TRUE(image->SetValue(quint64(0), 3, 0));
    EXPECT_EQ(Bytes({ 0x00, 0x02 }), Block(*image));
    ASSERT_TRUE(image->SetValue(quint64(1), 3, 0));
    // The pixel is set just before this line, so a clear bit afterwards proves that the 2 was cut
    // to its lowest bit and not taken as true.
    ASSERT_TRUE(image->SetValue(quint64(2), 3, 0)); // only the lowest bit counts: 2 clears
    quint64 value = 7;
    ASSERT_TRUE(image->GetUnsignedIntegerValue(3, 0, value, MissingFlag()));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(Bytes({ 0x00, 0x02 }), Block(*image));

    // Rows are not padded to whole bytes by a rule of their own: the pixel number is row * columns
    // + column, here 1 * 8 + 1 = 9, and 16 pixels take 16 / 8 + 1 = 3 bytes.
    Image twoRows = ZeroImage(8, 2, 2048, 1);
    ASSERT_TRUE(twoRows->SetValue(quint64(1), 1, 1)); // pixel 9
    EXPECT_EQ(Bytes({ 0x00, 0x02, 0x00 }), Block(*twoRows));
    MissingFlag everything = Marker(0x1400); // one-bit pixels are never missing
    ASSERT_TRUE(twoRows->GetUnsignedIntegerValue(9, value, everything));
    EXPECT_EQ(1u, value);
    qint64 signedValue = 0;
    ASSERT_TRUE(twoRows->GetIntegerValue(1, 1, signedValue, everything));
    EXPECT_EQ(1, signedValue);
}

TEST_F(RasterBand, PixelsAreWrittenLittleEndianAtTheirWidth)
{
    // Expected bytes worked by hand from two's complement and the IEEE 754 layouts.
    Image int16 = ZeroImage(2, 1, 512, 16);
    // The cast picks the signed overload. A plain int literal would fit the signed, unsigned and
    // decimal versions equally well and not compile.
    ASSERT_TRUE(int16->SetValue(qint64(-2), 0, 0));
    ASSERT_TRUE(int16->SetValue(qint64(0x1234), 1, 0));
    EXPECT_EQ(Bytes({ 0xFE, 0xFF, 0x34, 0x12 }), Block(*int16));

    Image int32 = ZeroImage(1, 1, 512, 32);
    ASSERT_TRUE(int32->SetValue(qint64(-70000), 0, 0)); // 0xFFFEEE90
    EXPECT_EQ(Bytes({ 0x90, 0xEE, 0xFE, 0xFF }), Block(*int32));

    Image int8 = ZeroImage(1, 1, 512, 8);
    // 0x1FF is 511, too large for the pixel. The write succeeds and keeps 0xFF, so a value out of
    // range is cut and not refused.
    ASSERT_TRUE(int8->SetValue(qint64(0x1FF), 0, 0)); // the low 8 bits
    EXPECT_EQ(Bytes({ 0xFF }), Block(*int8));

    Image half = ZeroImage(2, 1, 256, 16);
    ASSERT_TRUE(half->SetValue(1.0, 0, 0));  // binary16 1.0 = 0x3C00
    ASSERT_TRUE(half->SetValue(-2.0, 1, 0)); // 0xC000
    EXPECT_EQ(Bytes({ 0x00, 0x3C, 0x00, 0xC0 }), Block(*half));

    Image single = ZeroImage(1, 1, 256, 32);
    ASSERT_TRUE(single->SetValue(0.5, 0, 0)); // 0x3F000000
    EXPECT_EQ(Bytes({ 0x00, 0x00, 0x00, 0x3F }), Block(*single));

    Image dbl = ZeroImage(1, 1, 256, 64);
    ASSERT_TRUE(dbl->SetValue(1.0, 0, 0)); // 0x3FF0000000000000
    EXPECT_EQ(Bytes({ 0, 0, 0, 0, 0, 0, 0xF0, 0x3F }), Block(*dbl));

    Image uint64 = ZeroImage(1, 1, 1024, 64);
    ASSERT_TRUE(uint64->SetValue(quint64(0x0102030405060708ull), 0, 0));
    EXPECT_EQ(Bytes({ 8, 7, 6, 5, 4, 3, 2, 1 }), Block(*uint64));

    Image uint16 = ZeroImage(1, 1, 1024, 16);
    ASSERT_TRUE(uint16->SetValue(quint64(0x12345), 0, 0)); // the low 16 bits
    EXPECT_EQ(Bytes({ 0x45, 0x23 }), Block(*uint16));
}

TEST_F(RasterBand, WritesThatTheBitDepthOrGridDoNotTakeAreRefused)
{
    Image int8 = ZeroImage(2, 2, 512, 8);
    EXPECT_FALSE(int8->SetValue(1.5, 0, 0)); // decimals go to 16, 32 and 64 bits only
    Image bits = ZeroImage(2, 2, 2048, 1);
    EXPECT_FALSE(bits->SetValue(qint64(1), 0, 0)); // signed values never to one bit
    // Columns and rows of this grid run from 0 to 1, so 2 is the first index past either side.
    EXPECT_FALSE(int8->SetValue(qint64(1), 2, 0));
    EXPECT_FALSE(int8->SetValue(qint64(1), 0, 2));
    EXPECT_FALSE(int8->SetValue(qint64(1), -1, 0));
    EXPECT_FALSE(int8->SetValue(quint64(1), 0, -1));
    // A refused write must neither mark the image changed nor leave a check-out behind, and the
    // bytes in the block stay zero.
    EXPECT_FALSE(int8->IsDirty());
    EXPECT_EQ(0, int8->GetCheckOutCount());
    EXPECT_EQ(QByteArray(4, '\0'), Block(*int8));
}

TEST_F(RasterBand, PixelsEqualToTheMemberOfTheirElementAreMissing)
{
    struct Case
    {
        const char* what;
        DataType type;
        int depth;
        QByteArray pixel;
        // Any kind other than 0 switches the marker on. Which value member is compared depends on
        // the pixel's type and bit depth, and the table shows that member for each element.
        MissingFlag flag;
        bool missing;
    };
    MissingFlag uint16Member = Marker(0x3000);
    uint16Member.valueInt32 = 65535;
    MissingFlag uint16WrongMember = Marker(0x2400);
    uint16WrongMember.valueUInt16 = 65535;
    // The value would match the pixel, so only the kind of 0 keeps it from counting as missing.
    MissingFlag noKind;
    noKind.valueInt32 = 65535;
    // The byte 0x80 is -128 when read as signed and 128 when read as unsigned. This marker and the
    // next hold the two readings of the same byte.
    MissingFlag int8Member = Marker(0x1000);
    int8Member.valueInt8 = -128;
    MissingFlag uint8Member = Marker(0x4400); // the kind code set plays no part
    uint8Member.valueUInt8 = 128;
    // Half pixels are compared as raw 16-bit patterns with the 32-bit integer member, so the
    // marker holds 0x7BFF and not the decimal it encodes.
    MissingFlag halfMember = Marker(0x3000);
    halfMember.valueInt32 = 0x7BFF;
    MissingFlag halfInHalfMember = Marker(0x300);
    halfInHalfMember.valueHalf = 0x7BFF;
    MissingFlag int32Member = Marker(0x3000);
    int32Member.valueInt32 = -70000;
    MissingFlag floatMember = Marker(0x200);
    floatMember.valueFloat = 2.5f;
    // A NaN is unequal to everything, itself included, so a 64-bit decimal pixel cannot be marked
    // this way.
    MissingFlag nanMember = Marker(0x100);
    nanMember.valueDouble = std::nan("");
    MissingFlag uint64Member = Marker(0x4400);
    uint64Member.valueUInt64 = 0xFFFFFFFFFFFFFFFFull;

    const QByteArray ffff = Bytes({ 0xFF, 0xFF });
    // Yields the eight bytes of a NaN as they lie in memory, in the same order in which the pixel
    // is read back.
    const QByteArray nanBytes = [] {
        const double nan = std::nan("");
        return QByteArray(reinterpret_cast<const char*>(&nan), 8);
    }();
    const Case cases[] = {
        { "unsigned 16 against valueInt32", 1024, 16, ffff, uint16Member, true },
        { "unsigned 16 ignores valueUInt16", 1024, 16, ffff, uint16WrongMember, false },
        { "kind 0 marks nothing", 1024, 16, ffff, noKind, false },
        { "signed 8 sign-extended", 512, 8, Bytes({ 0x80 }), int8Member, true },
        { "unsigned 8 zero-extended", 4096, 8, Bytes({ 0x80 }), uint8Member, true },
        { "half against valueInt32", 256, 16, Bytes({ 0xFF, 0x7B }), halfMember, true },
        { "half ignores valueHalf", 256, 16, Bytes({ 0xFF, 0x7B }), halfInHalfMember, false },
        { "signed 32", 512, 32, Bytes({ 0x90, 0xEE, 0xFE, 0xFF }), int32Member, true },
        { "float", 256, 32, Bytes({ 0, 0, 0x20, 0x40 }), floatMember, true }, // 2.5f = 0x40200000
        { "a NaN never matches", 256, 64, nanBytes, nanMember, false },
        { "unsigned 64", 1024, 64, QByteArray(8, char(0xFF)), uint64Member, true },
    };
    for (const Case& c : cases) {
        Image image = MakeImage(1, 1, c.type, c.depth, c.pixel);
        // Three ways of reading must agree on each pixel: the datum says it is missing, the single
        // decimal read returns false, and the whole-image read puts minus infinity in its place.
        EXPECT_EQ(c.missing, image->GetValue(0, c.flag).IsMissing()) << c.what;
        double asDecimal = 0.0;
        EXPECT_EQ(!c.missing, image->GetValueAsDecimal(0, 0, asDecimal, c.flag)) << c.what;
        QVector<double> values;
        MissingFlag out;
        image->GetValuesAsDecimal(values, c.flag, out);
        ASSERT_EQ(1, values.size());
        EXPECT_EQ(c.missing, values[0] == -HUGE_VAL) << c.what;
    }
}

TEST_F(RasterBand, ValuesComeBackAsTheirKindGivesThem)
{
    Image int32 = MakeImage(1, 1, 512, 32, Bytes({ 0x90, 0xEE, 0xFE, 0xFF }));
    const MDatum datum = int32->GetValue(0, MissingFlag());
    EXPECT_EQ(MDatum::Integer, datum.type());
    EXPECT_TRUE(datum.IsSigned());
    // The bytes form 0xFFFEEE90, which is 4294897296 - 4294967296 = -70000 in two's complement.
    EXPECT_EQ(-70000.0, datum.toDouble());

    Image uint8 = MakeImage(1, 1, 1024, 8, Bytes({ 0xFF }));
    const MDatum unsignedDatum = uint8->GetValue(0, MissingFlag());
    // Type 1024 makes the datum unsigned, so 0xFF comes out as 255.
    EXPECT_FALSE(unsignedDatum.IsSigned());
    EXPECT_EQ(255u, quint64(unsignedDatum));
    // The integer readers go by the bit depth alone: the same byte read signed is -1.
    qint64 signedValue = 0;
    ASSERT_TRUE(uint8->GetIntegerValue(0, signedValue, MissingFlag()));
    EXPECT_EQ(-1, signedValue);

    // 0x3555 is 0.333251953125 (binary16: 2^-2 * (1 + 0x155 / 1024)).
    Image half = MakeImage(1, 1, 256, 16, Bytes({ 0x55, 0x35 }));
    EXPECT_EQ(0.333251953125, half->GetValue(0, MissingFlag()).toDouble());
    double decimal = 0.0;
    ASSERT_TRUE(half->GetDecimalValue(0, 0, decimal, MissingFlag()));
    EXPECT_EQ(0.333251953125, decimal);

    // Unsigned 64-bit values stay positive over their whole range: 2^64 - 1 rounds to 2^64.
    Image uint64 = MakeImage(1, 1, 1024, 64, QByteArray(8, char(0xFF)));
    // Going through a signed 64-bit value on the way to the decimal would turn this pixel into -1.
    ASSERT_TRUE(uint64->GetValueAsDecimal(0, decimal, MissingFlag()));
    EXPECT_EQ(18446744073709551616.0, decimal);
    quint64 unsignedValue = 0;
    ASSERT_TRUE(uint64->GetUnsignedIntegerValue(0, unsignedValue, MissingFlag()));
    EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, unsignedValue);

    // The decimal reader serves decimal bands only: other depths answer true and write nothing.
    decimal = 42.0;
    // A result of true does not prove that a value was delivered. Callers of this reader have to
    // know that the band is a decimal one.
    EXPECT_TRUE(uint8->GetDecimalValue(0, decimal, MissingFlag()));
    EXPECT_EQ(42.0, decimal);
    EXPECT_FALSE(uint64->GetIntegerValue(0, 1, signedValue, MissingFlag()));
}

TEST_F(RasterBand, ReadsOutsideTheGridTouchNoBlock)
{
    Image image = ZeroImage(3, 2, 512, 16);
    // With its block gone a check-out would fail, so these answers prove none was made.
    DropBlock(image->GetBlockId());
    // The grid has 3 * 2 = 6 pixels, numbered 0 to 5, so 6 and -1 are the nearest indices outside
    // it.
    EXPECT_TRUE(image->GetValue(6, MissingFlag()).IsMissing());
    EXPECT_TRUE(image->GetValue(-1, MissingFlag()).IsMissing());
    qint64 value = 0;
    double decimal = 0.0;
    EXPECT_FALSE(image->GetIntegerValue(3, 0, value, MissingFlag()));
    EXPECT_FALSE(image->GetIntegerValue(0, 2, value, MissingFlag()));
    EXPECT_FALSE(image->GetValueAsDecimal(6, decimal, MissingFlag()));
    EXPECT_FALSE(image->GetDecimalValue(-1, 0, decimal, MissingFlag()));
    EXPECT_EQ(0, image->GetCheckOutCount());
}

TEST_F(RasterBand, AnUnknownKindIsAnErrorAfterTheImageIsCheckedIn)
{
    // Type 8 is none of the kinds that the readers know. The image can still be created, and the
    // error comes with the first read.
    Image image = ZeroImage(2, 1, 8, 8);
    EXPECT_EQ("Invalid raster data type", QuotedAssertion([&] { image->GetValue(0, MissingFlag()); }));
    // If the error left the call before the check-in, the count would stay at 1 and the block
    // would be held for good.
    EXPECT_EQ(0, image->GetCheckOutCount());
    double decimal = 0.0;
    EXPECT_EQ("Invalid raster data type",
              QuotedAssertion([&] { image->GetValueAsDecimal(1, 0, decimal, MissingFlag()); }));
    EXPECT_EQ(0, image->GetCheckOutCount());
}

TEST_F(RasterBand, TheWholeImageAsDecimalsMarksMissingPixelsMinusInfinity)
{
    Image int8 = MakeImage(2, 1, 512, 8, Bytes({ 0xFF, 0x80 }));
    MissingFlag flag = Marker(0x1000);
    flag.valueInt8 = -128;
    // The flag handed back is filled beforehand so that the checks can tell which members the call
    // writes.
    MissingFlag out;
    out.valueInt32 = 7;
    QVector<double> values;
    int8->GetValuesAsDecimal(values, flag, out);
    // 0xFF reads as -1. 0x80 reads as -128, equals the marker and becomes minus infinity, which
    // the flag handed back then names as the missing value.
    EXPECT_EQ((QVector<double> { -1.0, -HUGE_VAL }), values);
    EXPECT_EQ(0x100, out.kind);
    EXPECT_EQ(-HUGE_VAL, out.valueDouble);
    EXPECT_EQ(7, out.valueInt32); // the other members are not touched

    // 0x05 is binary 101, read from the low bit up as 1, 0, 1. The marker passed in has no effect
    // on one-bit pixels.
    Image bits = MakeImage(3, 1, 2048, 1, Bytes({ 0x05 }));
    bits->GetValuesAsDecimal(values, flag, out);
    EXPECT_EQ((QVector<double> { 1.0, 0.0, 1.0 }), values);

    Image half = MakeImage(2, 1, 256, 16, Bytes({ 0x00, 0x3C, 0x01, 0x00 }));
    half->GetValuesAsDecimal(values, MissingFlag(), out);
    EXPECT_EQ((QVector<double> { 1.0, std::ldexp(1.0, -24) }), values); // 0x0001 is 2^-24

    // A bit depth the kind does not know writes nothing: old entries stay, new ones are 0.
    Image odd = ZeroImage(2, 1, 256, 8);
    // The vector starts with one entry for an image of two pixels, so the result shows both an old
    // entry that stays and a new one that is added.
    values = { 5.0 };
    odd->GetValuesAsDecimal(values, MissingFlag(), out);
    EXPECT_EQ((QVector<double> { 5.0, 0.0 }), values);
}

TEST_F(RasterBand, TallyCountsEqualPixelsWithoutMissingTests)
{
    const float tenth = 0.1f;
    QByteArray floats;
    for (float f : { tenth, tenth, 0.5f })
        floats.append(reinterpret_cast<const char*>(&f), 4);
    Image single = MakeImage(3, 1, 256, 32, floats);
    // Stored floats are widened to double before the comparison. Only a double that went through
    // float first, as on the next line, can equal them.
    EXPECT_EQ(0, single->TallyValue(0.1)); // the float nearest 0.1 is not the double 0.1
    EXPECT_EQ(2, single->TallyValue(double(tenth)));
    EXPECT_EQ(1, single->TallyValue(0.5));

    Image uint8 = MakeImage(4, 1, 1024, 8, Bytes({ 0xFF, 0x01, 0xFF, 0x00 }));
    EXPECT_EQ(2, uint8->TallyValue(qint64(-1))); // -1 cut to 8 bits is 255
    // 0x101 cut to 8 bits is 0x01, which one pixel holds.
    EXPECT_EQ(1, uint8->TallyValue(qint64(0x101)));

    Image bits = MakeImage(10, 1, 2048, 1, Bytes({ 0x0F, 0xFF })); // pixels 0-3 and 8-9 set
    // Byte 0 gives pixels 0 to 3. Of byte 1 only bits 0 and 1 belong to the ten pixels, which
    // makes six set and leaves four clear, pixels 4 to 7.
    EXPECT_EQ(6, bits->TallyValue(qint64(5)));                     // any non-zero value counts ones
    EXPECT_EQ(4, bits->TallyValue(qint64(0)));                     // the unused bits of byte 1 are not pixels

    Image half = MakeImage(3, 1, 256, 16, Bytes({ 0x00, 0x3C, 0x00, 0x3C, 0x00, 0xC0 }));
    EXPECT_EQ(2, half->TallyValue(1.0));
    EXPECT_EQ(1, half->TallyValue(-2.0));

    Image int64 = MakeImage(1, 1, 512, 64, QByteArray(8, char(0xFF)));
    EXPECT_EQ(1, int64->TallyValue(qint64(-1)));
    EXPECT_EQ(0, ZeroImage(2, 1, 256, 8)->TallyValue(0.0)); // no decimal of 8 bits
}

TEST_F(RasterBand, CheckOutsNestAndTheLastCheckInWritesChangesOnce)
{
    Image image = ZeroImage(2, 1, 512, 8);
    // The first check-out loads the bytes, and the second only raises the count.
    ASSERT_TRUE(image->CheckOutObservation());
    ASSERT_TRUE(image->CheckOutObservation());
    EXPECT_EQ(2, image->GetCheckOutCount());
    // The length is that of the pixels held in memory, 2 now and 0 again after the last check-in.
    EXPECT_EQ(2, image->GetByteLength());
    ASSERT_TRUE(image->SetValue(qint64(9), 1, 0));
    EXPECT_TRUE(image->IsDirty());
    ASSERT_TRUE(image->CheckInObservation());
    EXPECT_EQ(Bytes({ 0, 0 }), Block(*image)); // still held: nothing written yet
    ASSERT_TRUE(image->CheckInObservation());
    EXPECT_EQ(Bytes({ 0, 9 }), Block(*image));
    EXPECT_FALSE(image->IsDirty());
    EXPECT_EQ(0, image->GetByteLength());
    // The count must not fall below 0, or the next check-out would start from a wrong count.
    ASSERT_TRUE(image->CheckInObservation()); // a check-in without a check-out changes nothing
    EXPECT_EQ(0, image->GetCheckOutCount());
}

TEST_F(RasterBand, NewBytesAndAColourMapReachTheImage)
{
    Image image = ZeroImage(2, 1, 4096, 8);
    // With no check-out held, the new bytes go through to the block before the call returns.
    image->SetData(Bytes({ 3, 4 }).constData());
    EXPECT_EQ(Bytes({ 3, 4 }), Block(*image));
    image->SetData(Bytes({ 5, 6 }).constData(), { 11u, 12u });
    EXPECT_EQ(Bytes({ 5, 6 }), Block(*image));
    EXPECT_EQ((QVector<unsigned int> { 11u, 12u }), image->GetColorMap());

    // A colour map alone keeps a pending pixel change under the outer check-out.
    {
        // The scope checks the image out here and in again at the closing brace. The pixel
        // therefore reaches the block only after the brace, which is where it is read.
        MRasterObservation::CheckOutScope scope(*image);
        ASSERT_TRUE(image->SetValue(quint64(7), 0, 0));
        // Setting the map must not reload the pixels or clear the changed flag, or the 7 written
        // just before would be lost.
        image->SetColorMap({ 1u });
        EXPECT_TRUE(image->IsDirty());
    }
    EXPECT_EQ(Bytes({ 7, 6 }), Block(*image));
    EXPECT_EQ(QVector<unsigned int> { 1u }, image->GetColorMap());
}

TEST_F(RasterBand, ABlockTheStoreCannotGiveFailsTheCheckOutWithoutCountingIt)
{
    Image image = ZeroImage(2, 2, 512, 16);
    DropBlock(image->GetBlockId());
    EXPECT_EQ("Can't load raster data block", QuotedAssertion([&] { image->CheckOutObservation(); }));
    // A failed check-out must not be counted, since its caller never gets to check in.
    EXPECT_EQ(0, image->GetCheckOutCount());

    // A block of the wrong length would let reads run past its end.
    Image shortBlock = ZeroImage(2, 2, 512, 16);
    // The image needs 2 * 2 pixels of 2 bytes, 8 in all, and the block now has 2. Pixel 3 would
    // lie at bytes 6 and 7, so the length has to be checked on loading.
    ASSERT_TRUE(ProjectDataManager().UpdateBlock(shortBlock->GetBlockId(), Bytes({ 1, 2 })));
    qint64 value = 0;
    EXPECT_EQ("Can't load raster data block",
              QuotedAssertion([&] { shortBlock->GetIntegerValue(3, value, MissingFlag()); }));
    EXPECT_EQ(0, shortBlock->GetCheckOutCount());
}

TEST_F(RasterBand, ACloneHasABlockOfItsOwn)
{
    Image source = MakeImage(2, 1, 1024, 8, Bytes({ 1, 2 }), { 9u });
    // The caller owns the clone, so it goes straight into the owning pointer.
    Image copy(source->clone());
    EXPECT_NE(source->GetBlockId(), copy->GetBlockId());
    EXPECT_EQ(0, source->GetCheckOutCount());
    EXPECT_EQ(0, copy->GetCheckOutCount());
    // Destroying the source deletes its block. A copy that shared the block could not be read
    // afterwards.
    source.reset();
    quint64 value = 0;
    ASSERT_TRUE(copy->GetUnsignedIntegerValue(1, value, MissingFlag()));
    EXPECT_EQ(2u, value);
    EXPECT_EQ(QVector<unsigned int> { 9u }, copy->GetColorMap());
}

TEST_F(RasterBand, TheImageRecordIsReadAndWrittenFieldByField)
{
    // rows 2, columns 3, type 1, depth 8, colour map {0xFF0000FF, 7}, block 5, as big-endian qint32s.
    const QByteArray record =
        Bytes({ 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 2, 0xFF, 0, 0, 0xFF, 0, 0, 0, 7, 0, 0, 0, 5 });
    {
        // The version must be in force while the constructor reads the stream, because it decides
        // whether old type codes are translated.
        LoadingVersionScope old(200000);
        QDataStream in(record);
        MRasterObservation image(in);
        EXPECT_EQ(QDataStream::Ok, in.status());
        EXPECT_EQ(1024, image.Type()); // old code 1
        EXPECT_EQ(2, image.Rows());
        EXPECT_EQ(3, image.Columns());
        EXPECT_EQ(8, image.BitDepth());
        EXPECT_EQ((QVector<unsigned int> { 0xFF0000FFu, 7u }), image.GetColorMap());
        // Reading the record only takes over the id. Nothing is checked out, so the count stays at
        // 0.
        EXPECT_EQ(5, image.GetBlockId());
        EXPECT_EQ(0, image.GetCheckOutCount());
        EXPECT_FALSE(image.IsDirty());

        // The type is the third field, bytes 8 to 11. As a big-endian 1024 it reads 00 00 04 00,
        // so only bytes 10 and 11 differ from the record read.
        QByteArray expected = record;
        expected[11] = 0x00; // written back as 1024 = 0x400
        expected[10] = 0x04;
        EXPECT_EQ(expected, StreamBytes([&](QDataStream& out) { image.SaveToStream(out); }));
    }
    // The same bytes under the newer version keep the type as 1, so the translation depends on the
    // version and not on the value alone.
    LoadingVersionScope current(201001);
    QDataStream in(record);
    MRasterObservation image(in);
    EXPECT_EQ(1, image.Type()); // kept as read
}

TEST_F(RasterBand, ADamagedImageRecordNamesNoBlock)
{
    // The record has seven fields of four bytes, 28 in all. Its block id is 0 on purpose: an image
    // that wrongly kept a zero after a failed read would point at a real block.
    const QByteArray whole = StreamBytes([](QDataStream& out) {
        out << qint32(1) << qint32(1) << qint32(256) << qint32(8) << qint32(1) << quint32(3) << qint32(0);
    });
    // Cuts of 0 to 27 bytes end the data inside each field and on each boundary between fields.
    for (int cut = 0; cut < whole.size(); ++cut) {
        QDataStream in(whole.left(cut));
        MRasterObservation image(in);
        EXPECT_NE(QDataStream::Ok, in.status()) << cut;
        EXPECT_EQ(-1, image.GetBlockId()) << cut; // never block 0 of another image
    }
    // A colour-map count beyond the bytes left is refused before anything is allocated.
    const QByteArray huge = StreamBytes([](QDataStream& out) {
        out << qint32(1) << qint32(1) << qint32(256) << qint32(8) << qint32(0x7FFFFFFF) << qint32(0);
    });
    QDataStream in(huge);
    MRasterObservation image(in);
    // Only four bytes follow a count of 2147483647, so the reader marks the stream as corrupt,
    // leaves the map empty and names no block.
    EXPECT_EQ(QDataStream::ReadCorruptData, in.status());
    EXPECT_TRUE(image.GetColorMap().isEmpty());
    EXPECT_EQ(-1, image.GetBlockId());
}
