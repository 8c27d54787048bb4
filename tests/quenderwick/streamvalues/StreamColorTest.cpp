// Colours read from streams that come from outside: the two stream forms, and kinds Qt does not
// know, which read as the invalid colour with the stream marked corrupt instead of reaching QColor.

#include "MMetaData.h"
#include "StreamColor.h"
#include "VersionNumbers.h"

#include "StreamBytes.h"

#include <QBuffer>
#include <QColor>
#include <QDataStream>

#include <gtest/gtest.h>

namespace {
struct Read
{
    QColor color;
    QDataStream::Status status;
};

Read ReadColor(const QByteArray& bytes, int version, QColor start = QColor(9, 9, 9))
{
    QDataStream in(bytes);
    in.setVersion(version);
    StreamColor::Read(in, start);
    return { start, in.status() };
}

// The Qt 4 and later form by hand: the kind byte, then alpha, red, green, blue and padding as
// 16-bit big-endian values, each channel repeated in both bytes (Qt's 8-to-16-bit form).
QByteArray QtForm(qint8 spec)
{
    QByteArray bytes(1, char(spec));
    bytes += QByteArray::fromHex("ffff"
                                 "0a0a"
                                 "1414"
                                 "1e1e"
                                 "0000");
    return bytes;
}
} // namespace

TEST(StreamColor, KnownKindsReadAsQtWritesThem)
{
    for (const QColor& written : { QColor(10, 20, 30), QColor(10, 20, 30, 40), QColor(), QColor::fromHsv(120, 50, 60),
                                   QColor::fromCmyk(1, 2, 3, 4), QColor::fromHsl(5, 6, 7), QColor(Qt::transparent) }) {
        for (int version : { int(QDataStream::Qt_4_0), int(QDataStream::Qt_5_4), int(QDataStream::Qt_5_15) }) {
            const QByteArray bytes = StreamBytes([&](QDataStream& out) {
                out.setVersion(version);
                out << written;
            });
            const Read read = ReadColor(bytes, version);
            EXPECT_EQ(read.status, QDataStream::Ok) << version;
            EXPECT_EQ(read.color, written) << qPrintable(written.name(QColor::HexArgb)) << " " << version;
        }
    }
    // By hand: kind 1 (RGB) with the channels 10, 20, 30.
    EXPECT_EQ(ReadColor(QtForm(1), QDataStream::Qt_5_4).color, QColor(10, 20, 30));
}

TEST(StreamColor, AKindQtDoesNotKnowIsDamage)
{
    // QColor::Spec runs from Invalid (0) to ExtendedRgb (5); 0x6e is the byte of a damaged project.
    for (qint8 spec : { qint8(6), qint8(0x6e), qint8(-1), qint8(-128), qint8(127) }) {
        QDataStream in(QtForm(spec) + QByteArray("rest"));
        in.setVersion(QDataStream::Qt_5_4);
        QColor color(9, 9, 9);
        StreamColor::Read(in, color);
        EXPECT_FALSE(color.isValid()) << int(spec);
        EXPECT_EQ(in.status(), QDataStream::ReadCorruptData) << int(spec);
        // The whole field was taken, so nothing after it is read as the colour.
        EXPECT_EQ(in.device()->pos(), 11) << int(spec);
    }
}

TEST(StreamColor, StreamsBeforeQt4HoldAnRgbValue)
{
    auto rgb = [](quint32 value) { return StreamBytes([&](QDataStream& out) { out << value; }); };
    const Read invalid = ReadColor(rgb(0x49000000u), QDataStream::Qt_3_3);
    EXPECT_EQ(invalid.status, QDataStream::Ok);
    EXPECT_FALSE(invalid.color.isValid());
    // Any other value is opaque red, green and blue from its low three bytes.
    EXPECT_EQ(ReadColor(rgb(0x000a141eu), QDataStream::Qt_3_3).color, QColor(10, 20, 30, 255));
    EXPECT_EQ(ReadColor(rgb(0x6e0a141eu), QDataStream::Qt_3_3).color, QColor(10, 20, 30, 255));
}

TEST(StreamColor, AShortStreamLeavesTheColour)
{
    for (int cut = 0; cut < 11; ++cut) {
        const Read read = ReadColor(QtForm(1).left(cut), QDataStream::Qt_5_4);
        EXPECT_EQ(read.color, QColor(9, 9, 9)) << cut;
        EXPECT_EQ(read.status, QDataStream::ReadPastEnd) << cut;
    }
    EXPECT_EQ(ReadColor(QByteArray(3, '\0'), QDataStream::Qt_3_3).color, QColor(9, 9, 9));
}

TEST(StreamColor, AColourTagOfMetadataIsCheckedToo)
{
    loadingVersionNumber = serializationVersionNumber;
    // One tag whose value is a QVariant of a colour: type id, null flag, then the colour.
    auto tagged = [](const QByteArray& color) {
        return StreamBytes([&](QDataStream& out) {
            out << quint32(1) << QStringLiteral("Colour") << quint32(QMetaType::QColor) << qint8(0);
            out.writeRawData(color.constData(), color.size());
        });
    };
    MMetaData good;
    QDataStream goodIn(tagged(QtForm(1)));
    goodIn >> good;
    EXPECT_EQ(goodIn.status(), QDataStream::Ok);
    EXPECT_EQ(good[QStringLiteral("Colour")].value<QColor>(), QColor(10, 20, 30));
    MMetaData bad;
    QDataStream badIn(tagged(QtForm(0x6e)));
    badIn >> bad;
    EXPECT_EQ(badIn.status(), QDataStream::ReadCorruptData);
    EXPECT_FALSE(bad.tagExists(QStringLiteral("Colour")));
}
