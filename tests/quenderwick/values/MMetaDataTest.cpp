/*
 * Checks a set of named tags with QVariant values: editing, lookup and two stream layouts.
 * ReadInto sets the global loadingVersionNumber, which decides whether the bytes are taken as a
 * map of texts or a map of variants. The variant layout replaces the tags already present and
 * leaves none when a read fails, while the text layout adds to them. VariantHeaderWithCount builds
 * broken records that claim more data than they hold.
 */
#include "MMetaData.h"
#include "VersionNumbers.h"

#include "StreamBytes.h"

#include <QBuffer>
#include <QDataStream>
#include <QStringList>

#include <gtest/gtest.h>

namespace {
QDataStream::Status ReadInto(MMetaData& data, const QByteArray& bytes, int version)
{
    loadingVersionNumber = version;
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in >> data;
    return in.status();
}

// A QVariant record: type id, null flag, then the value (here a count that is never followed by data).
QByteArray VariantHeaderWithCount(quint32 type, quint32 count)
{
    return StreamBytes([&](QDataStream& s) { s << type << qint8(0) << count; });
}
} // namespace

TEST(MMetaData, AddTextToTag)
{
    MMetaData data;
    EXPECT_TRUE(data.addTextToTag(QStringLiteral("History"), QStringLiteral("Created.")));
    EXPECT_EQ(QStringLiteral("Created."), data[QStringLiteral("History")].toString());
    // New text is joined directly to the old, with no separator.
    EXPECT_TRUE(data.addTextToTag(QStringLiteral("History"), QStringLiteral("Created.")));
    EXPECT_EQ(QStringLiteral("Created.Created."), data.getData(QStringLiteral("History")).toString());

    data.setTag(QStringLiteral("Count"), 7);
    // An int is not turned into text: the call refuses and the tag keeps its 7.
    EXPECT_FALSE(data.addTextToTag(QStringLiteral("Count"), QStringLiteral("x")));
    EXPECT_EQ(QVariant(7), data[QStringLiteral("Count")]);

    // A tag holding an invalid QVariant still exists, so it is refused like the int, not created
    // afresh as a missing tag is.
    data.setTag(QStringLiteral("Empty"), QVariant());
    EXPECT_FALSE(data.addTextToTag(QStringLiteral("Empty"), QStringLiteral("x")));
    EXPECT_FALSE(data[QStringLiteral("Empty")].isValid());
}

TEST(MMetaData, LookingUpNeverInserts)
{
    MMetaData data;
    EXPECT_FALSE(data.getData(QStringLiteral("Origin")).isValid());
    // On a non-const QMap, operator[] would insert an empty entry; the empty tag list below shows
    // that this one does not.
    EXPECT_FALSE(data[QStringLiteral("Origin")].isValid());
    EXPECT_FALSE(data.tagExists(QStringLiteral("Origin")));
    EXPECT_TRUE(data.getTags().isEmpty());
    data.setTag(QStringLiteral("b"), 1);
    data.setTag(QStringLiteral("a"), 2);
    data.setTag(QStringLiteral("B"), 3);
    data.setTag(QStringLiteral("a"), 4);
    // Code unit order: 'B' (0x42) before 'a' (0x61) before 'b' (0x62).
    EXPECT_EQ((QList<QString> { QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b") }), data.getTags());
    EXPECT_EQ(QVariant(4), data[QStringLiteral("a")]);
    MMetaData copy(data);
    copy.setTag(QStringLiteral("a"), 5);
    EXPECT_EQ(QVariant(4), data[QStringLiteral("a")]);
}

TEST(MMetaData, WritesTheQtMapFormLastTagFirst)
{
    MMetaData data;
    // Descending order of names is part of the expected form, so b is written before a.
    data.setTag(QStringLiteral("a"), 1);
    data.setTag(QStringLiteral("b"), 2);
    // count 2; "b" (length 2, UTF-16 0062), int variant (type 2, not null, 2); then "a" likewise.
    const QByteArray expected = QByteArray::fromHex("00000002"
                                                    "000000020062"
                                                    "000000020000000002"
                                                    "000000020061"
                                                    "000000020000000001");
    EXPECT_EQ(expected, StreamBytes([&](QDataStream& s) { s << data; }));
}

TEST(MMetaData, RoundTripReplacesTheTags)
{
    MMetaData data;
    data.setTag(QStringLiteral("Origin"), QStringLiteral("Quorvanta"));
    data.setTag(QStringLiteral("Count"), 12);
    // A list holding an int, a text and a map makes the reader handle variants within variants.
    data.setTag(QStringLiteral("Nested"),
                QVariantList { 1, QStringLiteral("x"), QVariantMap { { QStringLiteral("k"), 2.5 } } });
    data.setTag(QStringLiteral("Names"), QStringList { QStringLiteral("p"), QStringLiteral("q") });
    const QByteArray bytes = StreamBytes([&](QDataStream& s) { s << data; });

    MMetaData read;
    // This tag must be gone after the read: tags are replaced, not merged.
    read.setTag(QStringLiteral("Stale"), 1);
    ASSERT_EQ(QDataStream::Ok, ReadInto(read, bytes, serializationVersionNumber));
    EXPECT_FALSE(read.tagExists(QStringLiteral("Stale")));
    EXPECT_EQ(data.getTags(), read.getTags());
    for (const QString& tag : data.getTags())
        EXPECT_EQ(data[tag], read[tag]) << tag.toStdString();
}

TEST(MMetaData, OldLayoutAddsTextsOnTopOfPresentTags)
{
    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("Origin"), QStringLiteral("file.shp"));
    texts.insert(QStringLiteral("History"), QStringLiteral("Created"));
    const QByteArray bytes = StreamBytes([&](QDataStream& s) { s << texts; });

    // Below 180000 the record is a map of plain texts. Kept stays because the record does not name
    // it, Origin changes from the int 4 to a text, and History is new.
    for (int version : { 179999, 150000 }) {
        MMetaData data;
        data.setTag(QStringLiteral("Kept"), 3);
        data.setTag(QStringLiteral("Origin"), 4);
        ASSERT_EQ(QDataStream::Ok, ReadInto(data, bytes, version));
        EXPECT_EQ(QVariant(3), data[QStringLiteral("Kept")]);
        EXPECT_EQ(QVariant(QStringLiteral("file.shp")), data[QStringLiteral("Origin")]);
        EXPECT_EQ(QVariant(QStringLiteral("Created")), data[QStringLiteral("History")]);
    }
    // Read as the newer layout the same bytes are not variants: the read fails and leaves no tags.
    MMetaData data;
    data.setTag(QStringLiteral("Kept"), 3);
    // Where this layout expects a variant's type id, the bytes hold the length of a text: 16 for
    // "file.shp", whose 8 characters take 2 bytes each.
    EXPECT_NE(QDataStream::Ok, ReadInto(data, bytes, 180000));
    EXPECT_TRUE(data.getTags().isEmpty());
}

TEST(MMetaData, TruncatedOrHostileRecordsFailCleanly)
{
    MMetaData source;
    source.setTag(QStringLiteral("Origin"), QStringLiteral("Quorvanta"));
    source.setTag(QStringLiteral("List"), QVariantList { 1, 2, 3 });
    const QByteArray whole = StreamBytes([&](QDataStream& s) { s << source; });
    for (int cut = 0; cut < whole.size(); ++cut) {
        MMetaData data;
        data.setTag(QStringLiteral("Kept"), 1);
        EXPECT_NE(QDataStream::Ok, ReadInto(data, whole.left(cut), serializationVersionNumber)) << cut;
        // Kept was set before the read, so the tags must be cleared even when there are no bytes
        // to read at all.
        EXPECT_TRUE(data.getTags().isEmpty()) << cut;
    }

    // A valid start, one tag named "t", so that the records built on it fail in the value and not
    // before.
    const QByteArray tag = StreamBytes([](QDataStream& s) { s << quint32(1) << QStringLiteral("t"); });
    const QByteArray hostile[] = {
        StreamBytes([](QDataStream& s) { s << quint32(0xFFFFFFFF); }),     // tag count
        tag + VariantHeaderWithCount(QMetaType::QVariantList, 0x7FFFFFFF), // list count
        tag + VariantHeaderWithCount(QMetaType::QStringList, 0x7FFFFFFF),
        tag + VariantHeaderWithCount(QMetaType::QVariantMap, 0xFFFFFFF0),
        tag + VariantHeaderWithCount(QMetaType::QPixmap, 0), // needs a GUI
        tag + VariantHeaderWithCount(QMetaType::QPolygonF, 0x7FFFFFFF),
    };
    for (const QByteArray& bytes : hostile) {
        MMetaData data;
        EXPECT_NE(QDataStream::Ok, ReadInto(data, bytes, serializationVersionNumber)) << bytes.toHex().constData();
        EXPECT_TRUE(data.getTags().isEmpty());
    }

    // Lists nested deeper than any record needs are refused rather than read recursively.
    QByteArray deep = tag;
    // Each round opens a list of one element, and the int 1 fills the innermost. The record is
    // complete and its counts are true, so the nesting of 100 lists is what must make the read
    // fail.
    for (int i = 0; i < 100; ++i)
        deep += VariantHeaderWithCount(QMetaType::QVariantList, 1);
    deep += StreamBytes([](QDataStream& s) { s << QVariant(1); });
    MMetaData data;
    EXPECT_NE(QDataStream::Ok, ReadInto(data, deep, serializationVersionNumber));

    // The text layout gets a count of 0x40000000, about a billion, with no entry behind it.
    MMetaData old;
    EXPECT_NE(QDataStream::Ok, ReadInto(old, StreamBytes([](QDataStream& s) { s << quint32(0x40000000); }), 150000));
    EXPECT_TRUE(old.getTags().isEmpty());
}
