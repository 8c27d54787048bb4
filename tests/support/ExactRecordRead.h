#pragma once
// Reads a record made in a test, followed by a marker, at a data version: the record must take
// exactly its own fields and leave the marker to the next reader.

#include "LoadingVersionScope.h"
#include "base/MSerial.h"

#include <QByteArray>
#include <QDataStream>

#include <gtest/gtest.h>

constexpr qint32 kRecordEndMarker = 0x5AFE;

inline void ExpectExactRead(MSerial& object, const QByteArray& bytes, int version)
{
    LoadingVersionScope scope(version);
    QDataStream in(bytes);
    object.Restore(in);
    qint32 after = 0;
    in >> after;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(after, kRecordEndMarker) << "the record took exactly its fields";
}
