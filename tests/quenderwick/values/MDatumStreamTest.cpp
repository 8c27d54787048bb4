/*
 * Checks how a value record is written to and read from a QDataStream across its format versions.
 * Read sets the global loadingVersionNumber, which picks the layout, then reads one record and
 * reports the stream status and the bytes left over. The tests start with the current layout, go
 * back through the versions where the signed flag, the text encoding and the field layout changed,
 * and end with damaged records.
 */
#include "MDatumStream.h"
#include "VersionNumbers.h"

#include "StreamBytes.h"

#include <QBuffer>
#include <QDataStream>
#include <QVector>

#include <gtest/gtest.h>

// Streams are composed with Qt's own writers, so the expected layouts do not come from the reader.
namespace {
// Sets the version before reading, since it is not part of the stream; the global keeps that value
// afterwards. A left count of 0 shows that the reader consumed the whole record, so a field it
// skipped is noticed.
QDataStream::Status Read(MDatum& value, const QByteArray& bytes, int version, qint64* left = nullptr)
{
    loadingVersionNumber = version;
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in >> value;
    if (left)
        *left = buffer.bytesAvailable();
    return in.status();
}
} // namespace

TEST(MDatumStream, WritesAllFiveFields)
{
    // kind 2, signed 0, integer 0, double 0.0, byte array of length 2 "ab".
    EXPECT_EQ(QByteArray::fromHex("00000002"
                                  "00"
                                  "0000000000000000"
                                  "0000000000000000"
                                  "000000026162"),
              StreamBytes([](QDataStream& s) { s << MDatum("ab"); }));
    // kind 0, signed 1, integer -2, double 0.0, the null byte array (length 0xFFFFFFFF).
    EXPECT_EQ(QByteArray::fromHex("00000000"
                                  "01"
                                  "fffffffffffffffe"
                                  "0000000000000000"
                                  "ffffffff"),
              StreamBytes([](QDataStream& s) { s << MDatum(-2); }));
}

TEST(MDatumStream, RoundTripAtTheCurrentVersion)
{
    const MDatum values[] = { MDatum(-5), MDatum(~quint64(0)), MDatum(2.5), MDatum("Z\xC3\xBCrich"), MDatum() };
    for (const MDatum& original : values) {
        const QByteArray bytes = StreamBytes([&](QDataStream& s) { s << original; });
        // Starts with a different value, so that a field the reader fails to set can show up in
        // the comparisons.
        MDatum read(99);
        qint64 left = -1;
        ASSERT_EQ(QDataStream::Ok, Read(read, bytes, serializationVersionNumber, &left));
        EXPECT_EQ(0, left);
        EXPECT_EQ(original.type(), read.type());
        EXPECT_EQ(original.IsSigned(), read.IsSigned());
        EXPECT_EQ(original.toString(), read.toString());
        EXPECT_EQ(original.byteArray(), read.byteArray());
    }
}

TEST(MDatumStream, SignedFlagIsReadAfterVersion109000)
{
    const QByteArray withoutFlag = StreamBytes([](QDataStream& s) { s << qint32(0) << qint64(7) << 0.0 << QString(); });
    const QByteArray withFlag =
        StreamBytes([](QDataStream& s) { s << qint32(0) << qint8(1) << qint64(7) << 0.0 << QString(); });
    // Without a flag in the record the target's own signedness must survive, so both start states
    // are tried.
    for (const bool before : { false, true }) {
        MDatum value = before ? MDatum(1) : MDatum(1u);
        qint64 left = -1;
        ASSERT_EQ(QDataStream::Ok, Read(value, withoutFlag, 109000, &left));
        EXPECT_EQ(0, left);
        EXPECT_EQ(before, value.IsSigned());
        EXPECT_EQ(7u, static_cast<quint64>(value));
    }
    MDatum value(1u);
    qint64 left = -1;
    ASSERT_EQ(QDataStream::Ok, Read(value, withFlag, 109001, &left));
    EXPECT_EQ(0, left);
    EXPECT_TRUE(value.IsSigned());
}

TEST(MDatumStream, TextIsAQStringBefore120000AndKeptAsLatin1)
{
    const QString text = QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"); // "café €"
    const QByteArray asString =
        StreamBytes([&](QDataStream& s) { s << qint32(2) << qint8(0) << qint64(0) << 0.0 << text; });
    MDatum value;
    qint64 left = -1;
    // 119999 is the last version whose text is a QString; 120000 is the first with plain bytes.
    ASSERT_EQ(QDataStream::Ok, Read(value, asString, 119999, &left));
    EXPECT_EQ(0, left);
    EXPECT_EQ(MDatum::Text, value.type());
    // é is Latin-1 0xE9; the euro sign has no Latin-1 byte and becomes '?'.
    EXPECT_EQ(QByteArray("caf\xE9 ?"), value.byteArray());

    const QByteArray asBytes = StreamBytes(
        [](QDataStream& s) { s << qint32(2) << qint8(0) << qint64(0) << 0.0 << QByteArray("caf\xC3\xA9"); });
    ASSERT_EQ(QDataStream::Ok, Read(value, asBytes, 120000, &left));
    EXPECT_EQ(0, left);
    // The bytes are taken as they are: the UTF-8 pair C3 A9 stays two bytes and is not turned into
    // Latin-1 E9.
    EXPECT_EQ(QByteArray("caf\xC3\xA9"), value.byteArray());
}

TEST(MDatumStream, OldestLayoutKeepsOneVectorPerField)
{
    // Each field after the kind is a count followed by that many elements, and only the first
    // element is used: 9 is kept and 10 is read past.
    const QByteArray bytes = StreamBytes([](QDataStream& s) {
        s << qint32(0) << QVector<qint64> { 9, 10 } << QVector<double> {}
          << QVector<QString> { QString::fromUtf8("\xC3\xA9") };
    });
    MDatum value(2.5);
    qint64 left = -1;
    ASSERT_EQ(QDataStream::Ok, Read(value, bytes, 102999, &left));
    EXPECT_EQ(0, left);
    EXPECT_EQ(MDatum::Integer, value.type());
    EXPECT_EQ(9u, static_cast<quint64>(value));
    EXPECT_EQ(2.5, static_cast<double>(value)); // the empty vector leaves the double as it was
    EXPECT_EQ(QByteArray("\xE9"), value.byteArray());
    EXPECT_TRUE(value.IsSigned()); // not in this layout: left as it was

    // The same bytes read as the plain layout are something else entirely.
    MDatum plain;
    // The plain layout has no counts, so the count 2 that follows the kind lands in the upper half
    // of the 64-bit integer: 2 * 2^32 = 8589934592.
    Read(plain, bytes, 103000, &left);
    EXPECT_NE(9u, static_cast<quint64>(plain));
}

TEST(MDatumStream, MalformedRecordsFailCleanly)
{
    // All fields are present here; kind 9 alone makes the record corrupt, and the value 3 must
    // give way to a missing one.
    MDatum value(3);
    EXPECT_EQ(QDataStream::ReadCorruptData, Read(value, StreamBytes([](QDataStream& s) {
                                                     s << qint32(9) << qint8(0) << qint64(0) << 0.0 << QByteArray();
                                                 }),
                                                 serializationVersionNumber));
    EXPECT_TRUE(value.IsMissing());

    const QByteArray whole = StreamBytes([](QDataStream& s) { s << MDatum("text"); });
    // Covers each proper prefix, from no bytes at all to one byte short of the whole, so cuts
    // inside the text must fail too.
    for (int cut = 0; cut < whole.size(); ++cut) {
        MDatum part;
        EXPECT_NE(QDataStream::Ok, Read(part, whole.left(cut), serializationVersionNumber)) << cut;
    }
    // Vector counts far beyond the bytes present end at the end of the data, reserving nothing.
    MDatum old;
    EXPECT_NE(
        QDataStream::Ok,
        Read(old, StreamBytes([](QDataStream& s) { s << qint32(0) << quint32(0xFFFFFFFF) << qint64(1); }), 100000));
    // Empty integer and double vectors let the reader get as far as the text vector, whose count
    // is the bad one.
    EXPECT_NE(QDataStream::Ok, Read(old, StreamBytes([](QDataStream& s) {
                                        s << qint32(2) << quint32(0) << quint32(0) << quint32(0x7FFFFFFF);
                                    }),
                                    100000));
}
