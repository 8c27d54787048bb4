#pragma once
// Record bytes built by hand for the object readers, and a stream over them.

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QtEndian>

#include "TreeObject.h"

#include <gtest/gtest.h>

#include <cstring>

class RecordBytes
{
public:
    RecordBytes& Tag(const char* fourBytes)
    {
        mBytes.append(fourBytes, 4);
        return *this;
    }
    RecordBytes& Int(qint32 v)
    {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        mBytes.append(b, 4);
        return *this;
    }
    RecordBytes& Double(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian<quint64>(bits, b);
        mBytes.append(b, 8);
        return *this;
    }
    RecordBytes& Filler(int n, char c = '\x5a')
    {
        mBytes.append(QByteArray(n, c));
        return *this;
    }
    QByteArray bytes() const { return mBytes; }

private:
    QByteArray mBytes;
};

// A read-only stream over a copy of the bytes.
class ReadStream
{
public:
    explicit ReadStream(const QByteArray& bytes) : mBytes(bytes), mBuffer(&mBytes)
    {
        mBuffer.open(QIODevice::ReadOnly);
        stream.setDevice(&mBuffer);
    }
    qint64 pos() const { return mBuffer.pos(); }
    QDataStream stream;

private:
    QByteArray mBytes;
    QBuffer mBuffer;
};

// The object's record as SaveToStream writes it.
inline QByteArray Save(TreeObject& object)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    EXPECT_TRUE(object.SaveToStream(stream));
    return bytes;
}
