/*
 * Checks the front of a project file, the fields before the geography count, by comparing written
 * bytes with bytes assembled by hand and by reading the fronts of several versions. Reading also
 * sets the loading version and the stream's data version, so the tests look at both afterwards. A
 * marker placed behind the front shows whether the reader stopped at the right byte. Unacceptable
 * version texts and fronts cut short must be refused.
 */
#include "HeadlessProjectHeader.h"
#include "VersionNumbers.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {
// A big-endian UTF-16 QString record of Latin-1 text: byte length, then the characters.
QByteArray StringRecord(const char* text)
{
    QByteArray bytes;
    const int n = static_cast<int>(qstrlen(text));
    // The length counts bytes, two for each character: "4" becomes 00 00 00 02 00 34.
    const quint32 length = 2u * n;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((length >> shift) & 0xFF));
    for (int i = 0; i < n; ++i) {
        bytes.append('\0');
        bytes.append(text[i]);
    }
    return bytes;
}

// Follows a front in the read tests. A reader that stops early picks up bytes of the front
// instead, and one that goes too far leaves fewer than four bytes to read.
const QByteArray kMarker = QByteArray::fromHex("5A5A5A5A");

// The fields after the version text of a file of the given version, written with the stream data
// version such a file has: header text from 1.7, colour, four flags, three counts, one more count
// before 1.3.
QByteArray OldFront(const char* version, int v, int streamVersion)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Must come before the fields, because the encoding of a QColor depends on the stream's data
    // version.
    out.setVersion(streamVersion);
    out << QString::fromLatin1(version);
    if (v >= 107000)
        out << QStringLiteral("Glimmerax VELT");
    // The casts fix the width of each field, since the stream writes as many bytes as the
    // operand's type has.
    out << QColor(255, 146, 0) << qint8(1) << qint8(1) << qint8(0) << qint8(0) << qint32(0) << qint32(0) << qint32(0);
    if (v < 103000)
        out << qint32(0);
    return bytes;
}
} // namespace

TEST(HeadlessProjectHeader, FrontBytes)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        HeadlessProjectHeader::Write(out);
        EXPECT_EQ(16, out.version());
    }
    // "4.00.021", "Quorvanta"; colour: spec 1 (RGB), alpha, red, green, blue as 16-bit values
    // (146 * 257 = 0x9292), 16-bit padding; flags 1 1 0 0; three zero counts.
    const QByteArray expected = StringRecord("4.00.021") + StringRecord("Quorvanta")
                                + QByteArray::fromHex("01"
                                                      "FFFF"
                                                      "FFFF"
                                                      "9292"
                                                      "0000"
                                                      "0000")
                                + QByteArray::fromHex("01010000") + QByteArray::fromHex("000000000000000000000000");
    EXPECT_EQ(expected.toHex(), bytes.toHex());

    QDataStream in(bytes + kMarker);
    ASSERT_TRUE(HeadlessProjectHeader::Read(in));
    // The number is major * 100000 + minor * 1000 + the last part: 4.00.021 gives 400021, and
    // 1.80.49 gives 180049.
    EXPECT_EQ(400021, loadingVersionNumber);
    EXPECT_EQ(QStringLiteral("4.00.021"), loadingVersionText);
    EXPECT_EQ(16, in.version());
    qint32 marker = 0;
    in >> marker;
    EXPECT_EQ(0x5A5A5A5A, marker);
}

TEST(HeadlessProjectHeader, StreamVersionTable)
{
    struct Case
    {
        int v, stream;
    };
    // Neighbouring entries sit on both sides of each change, such as 112000 and 112001. The stream
    // version does not only rise: it is 12 at 179999 and 8 again at 180000.
    const Case cases[] = {
        { 100000, 6 },  { 112000, 6 },  { 112001, 7 },  { 129999, 7 },  { 130000, 8 },  { 170099, 8 },  { 170100, 12 },
        { 179999, 12 }, { 180000, 8 },  { 180021, 8 },  { 180022, 10 }, { 180062, 10 }, { 180063, 11 }, { 180087, 11 },
        { 180088, 12 }, { 201037, 12 }, { 201038, 14 }, { 400018, 14 }, { 400019, 16 }, { 400021, 16 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stream, HeadlessProjectHeader::StreamVersionFor(c.v)) << c.v;
}

TEST(HeadlessProjectHeader, OlderFronts)
{
    struct Case
    {
        const char* text;
        int v;
        int stream;
    };
    // 1.02 has no header text and one more count; 1.06 has neither; 1.80.49 has the header text.
    const Case cases[] = { { "1.02.0", 102000, 6 }, { "1.06.0", 106000, 6 }, { "1.80.49", 180049, 10 } };
    for (const Case& c : cases) {
        QDataStream in(OldFront(c.text, c.v, c.stream) + kMarker);
        ASSERT_TRUE(HeadlessProjectHeader::Read(in)) << c.text;
        EXPECT_EQ(c.v, loadingVersionNumber) << c.text;
        EXPECT_EQ(c.stream, in.version()) << c.text;
        qint32 marker = 0;
        in >> marker;
        EXPECT_EQ(0x5A5A5A5A, marker) << c.text;
    }
}

TEST(HeadlessProjectHeader, RefusedAndShortFronts)
{
    for (const char* text : { "4.00.022", "5.0.0", "10.1.0", "4.00.0210", "", "4" }) {
        // The good version record is cut off the front and replaced, so the version text is the
        // only difference from a front that reads well.
        QDataStream in(StringRecord(text) + OldFront("4.00.021", 400021, 16).mid(StringRecord("4.00.021").size()));
        EXPECT_FALSE(HeadlessProjectHeader::Read(in)) << text;
    }
    QByteArray full;
    {
        QDataStream out(&full, QIODevice::WriteOnly);
        HeadlessProjectHeader::Write(out);
    }
    // Tries each shorter length, from an empty stream to one lacking just the last byte of the
    // final count.
    for (int length = 0; length < full.size(); ++length) {
        QDataStream in(full.left(length));
        EXPECT_FALSE(HeadlessProjectHeader::Read(in)) << "cut at " << length;
    }
    // Reading changes the loading version, so it is set to 4.00.021 again for tests that run later
    // in the same process.
    SetQuenderwickVersionLoading(QStringLiteral("4.00.021"));
}
