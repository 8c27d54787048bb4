// Values Qt writes as QVariant, read from streams of outside input: what Qt writes reads back the
// same, counts and nesting stay bounded by the bytes, colours are checked, pictures are small PNG
// images and icons keep only the pictures the stream holds, never a file they name.

#include "StreamVariant.h"

#include "StreamBytes.h"
#include "WidgetApplication.h"

#include <QBrush>
#include <QColor>
#include <QDataStream>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

QPixmap Square(int side, const QColor& color)
{
    QPixmap pixmap(side, side);
    pixmap.fill(color);
    return pixmap;
}

struct Read
{
    bool read;
    QVariant value;
    QDataStream::Status status;
};

Read ReadBack(const QByteArray& bytes, int version, StreamVariant::Kinds kinds)
{
    QDataStream in(bytes);
    in.setVersion(version);
    Read result { false, QVariant(), QDataStream::Ok };
    result.read = StreamVariant::Read(in, result.value, kinds);
    result.status = in.status();
    return result;
}

QByteArray Written(const QVariant& value, int version)
{
    return StreamBytes([&](QDataStream& out) {
        out.setVersion(version);
        out << value;
    });
}
} // namespace

TEST(StreamVariant, CoreValuesAndColoursReadAsQtWritesThem)
{
    const QVariant values[] = { QVariant(7),
                                QVariant(QStringLiteral("text")),
                                QVariant(QStringList { "a", "b" }),
                                QVariant(QVariantList { 1, QStringLiteral("x"), QVariantList { 2.5 } }),
                                QVariant(QVariantMap { { "k", 3 } }),
                                QVariant(QColor(1, 2, 3, 4)) };
    for (int version : { int(QDataStream::Qt_4_6), int(QDataStream::Qt_5_4) }) {
        for (const QVariant& value : values) {
            const Read read = ReadBack(Written(value, version), version, StreamVariant::CoreAndColors);
            EXPECT_TRUE(read.read) << version << " " << value.typeName();
            EXPECT_EQ(read.value, value) << version << " " << value.typeName();
        }
    }
}

TEST(StreamVariant, OtherGuiValuesAndPicturesNotAskedForAreRefused)
{
    const QVariant values[] = { QVariant(QBrush(Qt::red)), QVariant(Square(4, Qt::red)),
                                QVariant(QIcon(Square(4, Qt::red))) };
    for (const QVariant& value : values) {
        const Read read =
            ReadBack(Written(value, QDataStream::Qt_5_4), QDataStream::Qt_5_4, StreamVariant::CoreAndColors);
        EXPECT_FALSE(read.read) << value.typeName();
        EXPECT_EQ(read.status, QDataStream::ReadCorruptData) << value.typeName();
    }
    EXPECT_FALSE(ReadBack(Written(QVariant(QBrush(Qt::red)), QDataStream::Qt_5_4), QDataStream::Qt_5_4,
                          StreamVariant::WithPictures)
                     .read);
}

TEST(StreamVariant, AColourOfAKindQtDoesNotKnowIsRefused)
{
    QByteArray bytes = Written(QVariant(QColor(1, 2, 3)), QDataStream::Qt_5_4);
    // Type id (4 bytes), null flag (1), then the colour's kind byte.
    ASSERT_EQ(bytes.at(5), char(QColor::Rgb));
    bytes[5] = char(0x6e);
    const Read read = ReadBack(bytes, QDataStream::Qt_5_4, StreamVariant::CoreAndColors);
    EXPECT_FALSE(read.read);
    EXPECT_EQ(read.status, QDataStream::ReadCorruptData);
}

TEST(StreamVariant, IconsAndPicturesComeBackWithTheirPixels)
{
    for (int version :
         { int(QDataStream::Qt_4_0), int(QDataStream::Qt_4_2), int(QDataStream::Qt_4_6), int(QDataStream::Qt_5_4) }) {
        const Read icon = ReadBack(Written(QVariant(QIcon(Square(16, QColor(10, 200, 30)))), version), version,
                                   StreamVariant::WithPictures);
        ASSERT_TRUE(icon.read) << version;
        const QImage shown = icon.value.value<QIcon>().pixmap(16, 16).toImage();
        ASSERT_FALSE(shown.isNull()) << version;
        EXPECT_EQ(shown.pixelColor(8, 8), QColor(10, 200, 30)) << version;

        const Read pixmap =
            ReadBack(Written(QVariant(Square(3, Qt::blue)), version), version, StreamVariant::WithPictures);
        ASSERT_TRUE(pixmap.read) << version;
        EXPECT_EQ(pixmap.value.value<QPixmap>().toImage().pixelColor(1, 1), QColor(Qt::blue)) << version;
    }
    // A null icon and a null picture read as such.
    EXPECT_TRUE(
        ReadBack(Written(QVariant(QIcon()), QDataStream::Qt_5_4), QDataStream::Qt_5_4, StreamVariant::WithPictures)
            .value.value<QIcon>()
            .isNull());
}

TEST(StreamVariant, AnIconNeverOpensAFileItNames)
{
    // An icon made from a file writes the file's picture and its name; the reader keeps the picture.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("icon.png"));
    ASSERT_TRUE(Square(8, QColor(200, 10, 10)).save(path));
    const QByteArray bytes = Written(QVariant(QIcon(path)), QDataStream::Qt_5_4);
    ASSERT_TRUE(QFile::remove(path));
    // Put a different picture under the name: it must not be what the icon shows.
    ASSERT_TRUE(Square(8, QColor(10, 10, 200)).save(path));
    const Read read = ReadBack(bytes, QDataStream::Qt_5_4, StreamVariant::WithPictures);
    ASSERT_TRUE(read.read);
    EXPECT_EQ(read.value.value<QIcon>().pixmap(8, 8).toImage().pixelColor(4, 4), QColor(200, 10, 10));

    // An entry without a picture, naming a file: nothing is loaded from it.
    const QByteArray named = StreamBytes([&](QDataStream& out) {
        out.setVersion(QDataStream::Qt_5_4);
        out << quint32(QMetaType::QIcon) << qint8(0) << QStringLiteral("QPixmapIconEngine") << qint32(1) << qint32(0)
            << path << QSize(8, 8) << quint32(0) << quint32(0);
    });
    const Read nameOnly = ReadBack(named, QDataStream::Qt_5_4, StreamVariant::WithPictures);
    ASSERT_TRUE(nameOnly.read);
    EXPECT_TRUE(nameOnly.value.value<QIcon>().availableSizes().isEmpty());
}

TEST(StreamVariant, AnIconOfTheProgramsResourcesKeepsItsNameAndWritesTheSameBytes)
{
    const QVariant written(
        QIcon(QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-ok-16.png")));
    const QByteArray bytes = Written(written, QDataStream::Qt_5_4);
    const Read read = ReadBack(bytes, QDataStream::Qt_5_4, StreamVariant::WithPictures);
    ASSERT_TRUE(read.read);
    EXPECT_EQ(Written(read.value, QDataStream::Qt_5_4), bytes);
}

TEST(StreamVariant, HugeOrForeignPicturesAreRefusedUndecoded)
{
    // A PNG header announcing 5000 x 5000 pixels, and a BMP.
    QByteArray png = Written(QVariant(Square(2, Qt::red)), QDataStream::Qt_5_4);
    const int header = 4 + 1 + 4; // type id, null flag, non-null marker
    ASSERT_EQ(png.mid(header + 1, 3), QByteArray("PNG"));
    qToBigEndian<quint32>(5000, png.data() + header + 16);
    qToBigEndian<quint32>(5000, png.data() + header + 20);
    QByteArray bmp = png.left(header) + QByteArray("BM") + QByteArray(60, '\0');
    for (const QByteArray& bytes : { png, bmp }) {
        const Read read = ReadBack(bytes, QDataStream::Qt_5_4, StreamVariant::WithPictures);
        EXPECT_FALSE(read.read);
        EXPECT_EQ(read.status, QDataStream::ReadCorruptData);
    }
    // An icon of another engine, one with a mode no icon has, and a count the bytes cannot hold.
    const QByteArray other = StreamBytes([](QDataStream& out) {
        out.setVersion(QDataStream::Qt_5_4);
        out << quint32(QMetaType::QIcon) << qint8(0) << QStringLiteral("QIconLoaderEngine") << QStringLiteral("edit");
    });
    const QByteArray mode = StreamBytes([](QDataStream& out) {
        out.setVersion(QDataStream::Qt_5_4);
        out << quint32(QMetaType::QIcon) << qint8(0) << QStringLiteral("QPixmapIconEngine") << qint32(1) << qint32(0)
            << QString() << QSize(8, 8) << quint32(9) << quint32(0);
    });
    const QByteArray many = StreamBytes([](QDataStream& out) {
        out.setVersion(QDataStream::Qt_5_4);
        out << quint32(QMetaType::QIcon) << qint8(0) << QStringLiteral("QPixmapIconEngine") << qint32(0x7fffffff);
    });
    for (const QByteArray& bytes : { other, mode, many }) {
        const Read read = ReadBack(bytes, QDataStream::Qt_5_4, StreamVariant::WithPictures);
        EXPECT_FALSE(read.read);
        EXPECT_EQ(read.status, QDataStream::ReadCorruptData);
    }
}

TEST(StreamVariant, CountsAndNestingStayWithinTheBytes)
{
    const QByteArray list = StreamBytes(
        [](QDataStream& out) { out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(0x7fffffff); });
    const QByteArray strings = StreamBytes(
        [](QDataStream& out) { out << quint32(QMetaType::QStringList) << qint8(0) << quint32(0x7fffffff); });
    QByteArray deep;
    for (int i = 0; i < 100; ++i)
        deep +=
            StreamBytes([](QDataStream& out) { out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1); });
    deep += StreamBytes([](QDataStream& out) { out << QVariant(1); });
    for (const QByteArray& bytes : { list, strings, deep }) {
        const Read read = ReadBack(bytes, QDataStream::Qt_5_15, StreamVariant::WithPictures);
        EXPECT_FALSE(read.read);
        EXPECT_NE(read.status, QDataStream::Ok);
    }
}

// A variant may hold a variant, which is read by the same checks as any other.
TEST(StreamVariant, AVariantHeldInAVariantIsCheckedToo)
{
    const QVariant inner(QStringList { "a", "b" });
    const QVariant held(int(QMetaType::QVariant), &inner);
    const Read read = ReadBack(Written(held, QDataStream::Qt_5_15), QDataStream::Qt_5_15, StreamVariant::CoreAndColors);
    ASSERT_TRUE(read.read);
    EXPECT_EQ(read.value.userType(), int(QMetaType::QVariant));
    EXPECT_EQ(read.value.value<QVariant>(), inner);
    // A user type named inside, and a list of texts counting more than the bytes hold.
    const QByteArray named = StreamBytes([](QDataStream& out) {
        out << quint32(QMetaType::QVariant) << qint8(0) << quint32(QMetaType::User) << qint8(0) << QByteArray("QColor");
    });
    const QByteArray counted = StreamBytes([](QDataStream& out) {
        out << quint32(QMetaType::QVariant) << qint8(0) << quint32(QMetaType::QStringList) << qint8(0)
            << quint32(0x7fffffff);
    });
    // A type id with its top bit set, which Qt reads as a type of its own.
    const QByteArray topBit = StreamBytes([](QDataStream& out) {
        out << quint32(0x80000000u | QMetaType::QTransform) << qint8(0) << QByteArray(80, '\0');
    });
    for (const QByteArray& bytes : { named, counted, topBit }) {
        const Read refused = ReadBack(bytes, QDataStream::Qt_5_15, StreamVariant::WithPictures);
        EXPECT_FALSE(refused.read);
        EXPECT_NE(refused.status, QDataStream::Ok);
    }
}

// Streams before Qt 4 number the variant types apart (a list of texts is 4, a list of variants 2,
// a map 1) and have no null flag: the counts of old projects are checked by those numbers.
TEST(StreamVariant, StreamsOfQt3AreCheckedByTheirOwnTypeIds)
{
    const QVariant values[] = { QVariant(7),
                                QVariant(QStringLiteral("text")),
                                QVariant(QStringList { "a", "b" }),
                                QVariant(QVariantList { 1, QStringLiteral("x") }),
                                QVariant(QVariantMap { { "k", 3 } }),
                                QVariant(QColor(1, 2, 3)) };
    for (const QVariant& value : values) {
        const Read read =
            ReadBack(Written(value, QDataStream::Qt_3_3), QDataStream::Qt_3_3, StreamVariant::CoreAndColors);
        EXPECT_TRUE(read.read) << value.typeName();
        EXPECT_EQ(read.value, value) << value.typeName();
    }
    for (quint32 qt3Type : { 1u, 2u, 4u }) {
        const QByteArray counted = StreamBytes([&](QDataStream& out) {
            out.setVersion(QDataStream::Qt_3_3);
            out << qt3Type << quint32(0x7fffffff);
        });
        const Read read = ReadBack(counted, QDataStream::Qt_3_3, StreamVariant::WithPictures);
        EXPECT_FALSE(read.read) << qt3Type;
        EXPECT_NE(read.status, QDataStream::Ok) << qt3Type;
    }
}
