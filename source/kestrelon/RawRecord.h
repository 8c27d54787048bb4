#pragma once
// The raw little-endian fields of the object records. Readers check every count before they trust
// it and allocate only for bytes that actually arrived, so a short or corrupt record fails cleanly
// (the stream's status tells how).

#include <QDataStream>
#include <QList>
#include <QPointF>
#include <QVector>

class RawRecord
{
public:
    static void WriteInt32(QDataStream& stream, qint32 value);
    static void WriteDouble(QDataStream& stream, double value);
    // Writes the point count, then the points.
    static void WritePoints(QDataStream& stream, const QVector<QPointF>& points);
    // Writes the count of lists, then each list as WritePoints does.
    template <typename Lists>
    static void WritePointLists(QDataStream& stream, const Lists& lists)
    {
        WriteInt32(stream, lists.size());
        for (const auto& points : lists)
            WritePoints(stream, points);
    }

    // 0 (and the status ReadPastEnd) when the stream ends first.
    static qint32 ReadInt32(QDataStream& stream);
    static double ReadDouble(QDataStream& stream);
    // Reads a point count and that many points; false for a negative count or a short stream.
    static bool ReadPoints(QDataStream& stream, QVector<QPointF>& points);
    // Reads a count of lists and each list as ReadPoints does; nothing is kept on failure.
    static bool ReadPointLists(QDataStream& stream, QList<QVector<QPointF>>& lists);
    // Skips bytes of an older layout; false when the stream ends first.
    static bool Skip(QDataStream& stream, qint64 bytes);
    // Reads a tag and compares it.
    static bool ReadTag(QDataStream& stream, qint32 tag);
    // Marks the record as corrupt.
    static bool Fail(QDataStream& stream);
};
