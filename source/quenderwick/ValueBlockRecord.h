#pragma once
// Reading and writing the block records of the vector value containers. Numbers go as one raw
// little-endian array; counts, missing sets and texts through the stream's typed operators. Every
// reader checks a count against the bytes left before it allocates.

#include "TimeStamp.h"

#include <QByteArray>
#include <QDataStream>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

namespace ValueBlockRecord {

void WriteSlice(QDataStream& out, const QVector<qint32>& values);
void WriteSlice(QDataStream& out, const QVector<double>& values);
void WriteSlice(QDataStream& out, const QVector<QString>& values);
void WriteMissingSet(QDataStream& out, const QSet<int>& ids);
// The record WriteSlice and WriteMissingSet give for n decimals and a missing set, laid out in memory
// without a stream: its size (-1 for one beyond a block), and its frame of 8 + 4 m bytes, the 4-byte
// count that goes before the values and the missing set that goes after them. The values between
// are the 8n bytes of little-endian doubles.
qint64 DecimalSliceSize(qint64 n, qint64 missingCount);
void WriteDecimalSliceFrame(char* out, int n, const QSet<int>& missing);

// False when the record is damaged; a count of 0 leaves values untouched.
bool ReadSlice(QDataStream& in, QVector<qint32>& values);
bool ReadSlice(QDataStream& in, QVector<double>& values);
// False for a damaged record and for a count of 0, which a text slice never has.
bool ReadSlice(QDataStream& in, QVector<QString>& values);
// Indexes not below valueCount are dropped.
bool ReadMissingSet(QDataStream& in, int valueCount, QSet<int>& ids);

void WriteSeries(QDataStream& out, const QVector<QPair<TimeStamp, qint32>>& values);
void WriteSeries(QDataStream& out, const QVector<QPair<TimeStamp, double>>& values);
void WriteSeries(QDataStream& out, const QVector<QPair<TimeStamp, QString>>& values);
bool ReadSeries(QDataStream& in, QVector<QPair<TimeStamp, qint32>>& values);
bool ReadSeries(QDataStream& in, QVector<QPair<TimeStamp, double>>& values);
bool ReadSeries(QDataStream& in, QVector<QPair<TimeStamp, QString>>& values);

// Bytes not yet read from the stream's device.
qint64 BytesLeft(QDataStream& in);

} // namespace ValueBlockRecord
