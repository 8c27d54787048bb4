// The record frame of saved view objects: tag, flags, payload length and payload, read back by
// tag through the registry, and records of unknown tags skipped by their length.

#include "LoadingVersionScope.h"
#include "base/MSerial.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// A record whose payload is one text.
class TextRecord : public MSerial
{
public:
    void Save(QDataStream& stream) override { stream << text; }
    // The text "damaged" stands for a value no version writes.
    void Restore(QDataStream& stream) override
    {
        stream >> text;
        if (text == QLatin1String("damaged"))
            stream.setStatus(QDataStream::ReadCorruptData);
    }
    int GetSerialId() const override { return MSerial::Tag("test"); }
    QString text;
};

MSerial* MakeTextRecord() { return new TextRecord; }

TEST(SerialRecord, TagFlagsLengthAndPayloadAreWrittenAndReadBack)
{
    EXPECT_EQ(MSerial::Tag("mapw"), 0x6D617077);
    serialCreators().insert(MSerial::Tag("test"), &MakeTextRecord);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QDataStream out(&buffer);
    TextRecord record;
    record.text = QStringLiteral("ab");
    out << record;
    // By hand: "test", flags 0, length 8 (a 4-byte count and two UTF-16 units), the payload.
    EXPECT_EQ(buffer.data().toHex(), QByteArray("74657374"
                                                "00000000"
                                                "00000008"
                                                "00000004"
                                                "00610062"));

    LoadingVersionScope version(400021);
    buffer.seek(0);
    MSerial* read = nullptr;
    out >> read;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<TextRecord*>(read)->text, QStringLiteral("ab"));
    delete read;
    serialCreators().remove(MSerial::Tag("test"));
}

TEST(SerialRecord, AnUnknownTagIsSkippedByItsLengthInNewFilesAndRefusedInOldOnes)
{
    serialCreators().insert(MSerial::Tag("test"), &MakeTextRecord);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(MSerial::Tag("zzzz")) << qint32(0) << qint32(40);
        out.writeRawData(QByteArray(40, '\x7f').constData(), 40);
        out << qint32(MSerial::Tag("test")) << qint32(0) << qint32(6) << QStringLiteral("c");
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    {
        LoadingVersionScope version(202006);
        MSerial* first = reinterpret_cast<MSerial*>(1);
        in >> first;
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(buffer.pos(), 12 + 40);
        MSerial* second = nullptr;
        in >> second;
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(static_cast<TextRecord*>(second)->text, QStringLiteral("c"));
        delete second;
    }
    {
        LoadingVersionScope version(202005);
        buffer.seek(0);
        // Older files cannot pass over the record: the file is damaged.
        MSerial* old = reinterpret_cast<MSerial*>(1);
        in >> old;
        EXPECT_EQ(old, nullptr);
        EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
    }
    // A length past the end of the file is refused without reading.
    QByteArray cut = bytes.left(30);
    QBuffer cutBuffer(&cut);
    cutBuffer.open(QIODevice::ReadOnly);
    QDataStream cutStream(&cutBuffer);
    LoadingVersionScope version(400021);
    MSerial* none = nullptr;
    cutStream >> none;
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(cutStream.status(), QDataStream::Ok);
    serialCreators().remove(MSerial::Tag("test"));
}

// A record cut inside its payload (a text longer than the data left): the object read in part
// is left out too, and the stream goes on after the record.
TEST(SerialRecord, ARecordThatRunsPastTheEndOfTheDataIsLeftOut)
{
    serialCreators().insert(MSerial::Tag("test"), &MakeTextRecord);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(MSerial::Tag("test")) << qint32(0) << qint32(4) << qint32(20);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    LoadingVersionScope version(400021);
    MSerial* cut = reinterpret_cast<MSerial*>(1);
    in >> cut;
    EXPECT_EQ(cut, nullptr);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(buffer.pos(), bytes.size());
    delete cut;
    serialCreators().remove(MSerial::Tag("test"));
}

TEST(SerialRecord, ARecordThatReadsADamagedValueIsLeftOutAndTheNextOneRead)
{
    serialCreators().insert(MSerial::Tag("test"), &MakeTextRecord);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QDataStream out(&buffer);
    TextRecord damaged, sound;
    damaged.text = QStringLiteral("damaged");
    sound.text = QStringLiteral("sound");
    out << damaged << sound;

    LoadingVersionScope version(400021);
    buffer.seek(0);
    MSerial* first = reinterpret_cast<MSerial*>(1);
    out >> first;
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(out.status(), QDataStream::Ok);
    MSerial* second = nullptr;
    out >> second;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<TextRecord*>(second)->text, QStringLiteral("sound"));
    delete second;
    serialCreators().remove(MSerial::Tag("test"));
}

} // namespace
