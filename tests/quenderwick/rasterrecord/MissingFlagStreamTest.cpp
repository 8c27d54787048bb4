/*
 * Reads and writes MissingFlag through QDataStream against records laid out by hand: a 32-bit
 * kind, followed by the one value which that kind names. The table from Cases drives both the
 * round trip and the test that cuts each record short. Reads start from a flag filled by
 * Sentinels, so a member changed by mistake, or a half-finished read, shows in SameMembers. The
 * last test feeds kinds outside the table and expects the same assertion text from reading and
 * writing.
 */
#include "MissingFlag.h"

#include "QuotedAssertion.h"
#include "RecordBytes.h"
#include "StreamBytes.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// A marker whose every member holds a value no kind below writes, so untouched members show.
MissingFlag Sentinels()
{
    MissingFlag flag;
    flag.kind = 0x100;
    // The numbers 11 to 21 all differ, so a value that lands in the wrong member cannot pass
    // unnoticed.
    flag.valueUInt64 = 11;
    flag.valueUInt32 = 12;
    flag.valueUInt16 = 13;
    flag.valueUInt8 = 14;
    flag.valueInt64 = 15;
    flag.valueInt32 = 16;
    flag.valueInt16 = 17;
    flag.valueInt8 = 18;
    flag.valueHalf = 19;
    flag.valueFloat = 20.0f;
    flag.valueDouble = 21.0;
    return flag;
}

bool SameMembers(const MissingFlag& a, const MissingFlag& b)
{
    // Plain equality is enough for the float and double members because no case uses NaN, which
    // never equals itself.
    return a.kind == b.kind && a.valueUInt64 == b.valueUInt64 && a.valueUInt32 == b.valueUInt32
           && a.valueUInt16 == b.valueUInt16 && a.valueUInt8 == b.valueUInt8 && a.valueInt64 == b.valueInt64
           && a.valueInt32 == b.valueInt32 && a.valueInt16 == b.valueInt16 && a.valueInt8 == b.valueInt8
           && a.valueHalf == b.valueHalf && a.valueFloat == b.valueFloat && a.valueDouble == b.valueDouble;
}

struct KindCase
{
    const char* name;
    QByteArray bytes;                      // the whole marker record, written by hand
    // Applied to a fresh Sentinels flag, it gives the state expected after the read.
    std::function<void(MissingFlag&)> set; // the member that the kind names, as read
};

// Each kind with a value that shows the width and the widening of its member.
std::vector<KindCase> Cases()
{
    return {
        { "none", RecordBytes().i32(0).bytes(), [](MissingFlag& f) { f.kind = 0; } },
        // -9999.5 = 0xC0C387C000000000 (IEEE double, worked by hand: 1.2206... x 2^13)
        { "double", RecordBytes().i32(0x100).hex("C0C387C000000000").bytes(),
          [](MissingFlag& f) {
        f.kind = 0x100;
        f.valueDouble = -9999.5;
         } },
        // A float goes as an 8-byte double: 0.5 = 0x3FE0000000000000.
        { "float", RecordBytes().i32(0x200).hex("3FE0000000000000").bytes(),
          [](MissingFlag& f) {
        f.kind = 0x200;
        // 0.5 is exact in both widths, so going through a double and back loses nothing.
        f.valueFloat = 0.5f;
         } },
        // Half pattern 0xFBFF (-65504) stays a 16-bit pattern.
        { "half", RecordBytes().i32(0x300).hex("FBFF").bytes(),
          [](MissingFlag& f) {
        f.kind = 0x300;
        f.valueHalf = 0xFBFF;
         } },
        { "int8", RecordBytes().i32(0x1000).hex("80").bytes(),
          [](MissingFlag& f) {
        f.kind = 0x1000;
        // 0x80 is -128 in two's complement; read as unsigned it would be 128.
        f.valueInt8 = -128;
         } },
        { "uint8", RecordBytes().i32(0x1400).hex("FF").bytes(),
          [](MissingFlag& f) {
        f.kind = 0x1400;
        f.valueUInt8 = 255;
         } },
        { "int16", RecordBytes().i32(0x2000).hex("8001").bytes(),
          [](MissingFlag& f) {
        f.kind = 0x2000;
        // 0x8001 is 32769, and 32769 - 65536 = -32767.
        f.valueInt16 = -32767;
         } },
        { "uint16", RecordBytes().i32(0x2400).hex("FFFE").bytes(),
          [](MissingFlag& f) {
        f.kind = 0x2400;
        // Taken as signed, the same two bytes would be -2.
        f.valueUInt16 = 65534;
         } },
        { "int32", RecordBytes().i32(0x3000).hex("FFFEEE90").bytes(),
          [](MissingFlag& f) {
        f.kind = 0x3000;
        // 2^32 - 70000 = 4294897296, which is 0xFFFEEE90.
        f.valueInt32 = -70000;
         } },
        { "uint32", RecordBytes().i32(0x3400).hex("FFFFFFFF").bytes(),
          [](MissingFlag& f) {
        f.kind = 0x3400;
        f.valueUInt32 = 4294967295u;
         } },
        { "int64", RecordBytes().i32(0x4000).hex("8000000000000000").bytes(),
          [](MissingFlag& f) {
        f.kind = 0x4000;
        f.valueInt64 = std::numeric_limits<qint64>::min();
         } },
        { "uint64", RecordBytes().i32(0x4400).hex("FFFFFFFFFFFFFFFF").bytes(),
          [](MissingFlag& f) {
        f.kind = 0x4400;
        f.valueUInt64 = std::numeric_limits<quint64>::max();
         } },
        };
}

} // namespace

TEST(MissingFlagStream, EveryKindReadsItsMemberAndWritesTheSameBytes)
{
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        MissingFlag read = Sentinels();
        QDataStream in(c.bytes);
        in >> read;
        EXPECT_EQ(QDataStream::Ok, in.status());
        // Reaching the end shows that the reader took the full width of the value and left no byte
        // for whatever follows in a stream.
        EXPECT_TRUE(in.atEnd());
        MissingFlag expected = Sentinels();
        c.set(expected);
        EXPECT_TRUE(SameMembers(expected, read));

        // The other members still hold their sentinels while writing, so the equal bytes also show
        // that only the named member is written.
        EXPECT_EQ(c.bytes.toHex(), StreamBytes([&](QDataStream& out) { out << expected; }).toHex());
    }
}

TEST(MissingFlagStream, EveryCutRecordChangesNothing)
{
    for (const KindCase& c : Cases()) {
        // The cuts run from the empty record to one byte short of the whole: 0 to 5 for the 6-byte
        // int16 record, 0 to 3 for the bare kind 0.
        for (int n = 0; n < c.bytes.size(); ++n) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(n));
            MissingFlag read = Sentinels();
            QDataStream in(c.bytes.left(n));
            in >> read;
            EXPECT_NE(QDataStream::Ok, in.status());
            // From a cut at 4 on, the kind itself is readable but its value is not, and even then
            // the flag must keep its old kind.
            EXPECT_TRUE(SameMembers(Sentinels(), read));
        }
    }
}

TEST(MissingFlagStream, AnUnknownKindIsRefusedBothWays)
{
    // Some of these lie close to real kinds, such as 0x101 beside 0x100, so a test of single bits
    // or of a range would let them through.
    for (qint32 kind : { 1, 0x101, 0x400, 0x1200, 0x5000, -1 }) {
        SCOPED_TRACE(kind);
        MissingFlag flag;
        flag.kind = kind;
        EXPECT_EQ("Invalid data type", QuotedAssertion([&] { StreamBytes([&](QDataStream& out) { out << flag; }); }));
        // Eight zero bytes follow the kind, enough for the widest value, so the refusal comes from
        // the kind and not from a short record.
        const QByteArray bytes = RecordBytes().i32(kind).i64(0).bytes();
        EXPECT_EQ("Invalid data type", QuotedAssertion([&] {
                      QDataStream in(bytes);
                      MissingFlag read;
                      in >> read;
                  }));
    }
}
