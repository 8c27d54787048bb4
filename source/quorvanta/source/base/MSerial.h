#pragma once
// Objects that a project file stores as self-describing records: a four-character class tag, a
// flags word, the payload length (files from 202006 on) and the payload. The registry of creators
// lets a reader rebuild an object from its tag alone, and skip a record whose tag it does not know.

#include <QDataStream>
#include <QMap>
#include <QObject>

#include <initializer_list>

class MSerial
{
public:
    virtual ~MSerial() = default;
    virtual void Save(QDataStream& stream) = 0;
    // May consult loadingVersionNumber.
    virtual void Restore(QDataStream& stream) = 0;
    // Four ASCII characters, the first in the highest byte ("mapw" is 0x6D617077).
    virtual int GetSerialId() const = 0;
    virtual qint32 GetSerialFlags() const { return 0; }

    // Reads tag and flags and runs the tag's creator. An unknown tag gives null, and in files before
    // 202006, which cannot pass over the record, also marks the stream corrupt; a creator that
    // makes nothing is an internal error.
    static MSerial* CreateFromStream(QDataStream& stream);

    // Files from this version on hold each record's payload length, so a reader can pass over it.
    static constexpr int kLengthFieldVersion = 202006;

    // The bytes of the record being read that its reader has not come to: fields that a later
    // program added at the end of its record, which earlier ones did not write. Outside a record,
    // what the stream has left. Only files with record lengths know where a record ends.
    static qint64 RecordBytesLeft(QDataStream& stream);

    // Reads a record nested in the one being read, as operator>> reads one, when its tag is one
    // of those that may stand there or one this version does not know. The tag of another known
    // kind is refused before an object is made: the pointer stays null, the stream is marked
    // corrupt and the records around it are given up too, so that the reader of the outermost one
    // finds the file damaged.
    static void ReadNested(QDataStream& stream, std::initializer_list<int> admitted, MSerial*& object);

    static constexpr int Tag(const char (&text)[5])
    {
        return int((unsigned(uchar(text[0])) << 24) | (unsigned(uchar(text[1])) << 16) | (unsigned(uchar(text[2])) << 8)
                   | unsigned(uchar(text[3])));
    }
};

// Views and layers that are QObjects answer qobject_cast to their record part.
Q_DECLARE_INTERFACE(MSerial, "Quorvanta.MSerial")

// Makes one object of a class with its default construction, or nothing.
using MSerialCreator = MSerial* (*)();

// Tag -> creator. Registering a tag again replaces its creator.
QMap<int, MSerialCreator>& serialCreators();

// Writes one record; the stream's device must be seekable, as the length is written after the
// payload.
QDataStream& operator<<(QDataStream& stream, MSerial& object);
// Reads one record into the pointer, null when the tag is not known. A record whose payload read
// more or fewer bytes than its length is left at its end as the length says; in files from 202006
// on, one whose reading marked the stream corrupt gives null too (the object is deleted) and the
// stream goes on after it, unless a record nested in it was refused (MSerial::ReadNested): then the
// stream stays corrupt. A Restore that throws deletes the new object and passes the exception on.
QDataStream& operator>>(QDataStream& stream, MSerial*& object);
