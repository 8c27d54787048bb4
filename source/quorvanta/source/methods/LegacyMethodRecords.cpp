#include "methods/LegacyMethodRecords.h"

#include "MDatumStream.h"

#include <QDataStream>
#include <QIODevice>
#include <QString>

#include <functional>

namespace {

bool Good(QDataStream& stream) { return stream.status() == QDataStream::Ok; }

// Reads a count and then that many items; stops at the first failure.
void ReadList(QDataStream& stream, const std::function<void()>& readItem)
{
    qint32 count = 0;
    stream >> count;
    if (count < 0) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    for (qint32 i = 0; i < count && Good(stream); ++i) {
        if (stream.atEnd()) {
            stream.setStatus(QDataStream::ReadPastEnd);
            return;
        }
        readItem();
    }
}

template <typename... T>
void Read(QDataStream& stream, T&... fields)
{
    (stream >> ... >> fields);
}

void SkipDataFilter(QDataStream& stream, int version)
{
    qint32 kind, dataType, realizationType;
    QString text, valueText;
    double value;
    qint64 integer;
    Read(stream, kind, text, dataType, value, integer, valueText);
    qint32 flags[3];
    for (int i = 0; i < (version >= 103000 ? 1 : 3); ++i)
        stream >> flags[i];
    Read(stream, dataType, realizationType);
}

void SkipParameterRecord(QDataStream& stream, int version)
{
    QString name;
    qint32 type;
    Read(stream, name, type);
    ReadList(stream, [&stream] {
        qint8 open, close;
        double from, to;
        Read(stream, open, from, close, to);
    });
    ReadList(stream, [&stream, version] { SkipDataFilter(stream, version); });
    if (version >= 104000)
        ReadList(stream, [&stream] {
            qint32 index;
            stream >> index;
        });
}

void SkipParameterValue(QDataStream& stream)
{
    qint32 kind;
    double decimal;
    qint64 integer;
    QString text;
    qint32 step[6];
    qint8 flag;
    Read(stream, kind, decimal, integer, text);
    for (qint32& field : step)
        stream >> field;
    stream >> flag;
}

void SkipMethodRecord(QDataStream& stream, int version)
{
    qint32 id, count;
    QString scope, key, name;
    Read(stream, id, scope, key, name, count);
    for (int list = 0; list < 2 && Good(stream); ++list)
        ReadList(stream, [&stream, version] { SkipParameterRecord(stream, version); });
    for (int list = 0; list < 2 && Good(stream); ++list) {
        if (version >= 103000)
            ReadList(stream, [&stream] { SkipParameterValue(stream); });
        else
            ReadList(stream, [&stream] {
                MDatum value;
                stream >> value;
            });
    }
}

} // namespace

void LegacyMethodRecords::Skip(QDataStream& stream, int version)
{
    qint32 count = 0;
    stream >> count;
    for (qint32 i = 0; i < count && Good(stream); ++i) {
        SkipMethodRecord(stream, version);
        if (stream.atEnd())
            return;
    }
}
