/*
 * Writes and reads the values, missing ids and time series of a value block through a QDataStream.
 * Each list starts with its count; numeric values follow as raw little-endian bytes moved in one
 * go, while texts use the stream operators. Readers compare the count with the bytes left before
 * they allocate, and return false on short input. Writers and readers mirror each other, so a
 * layout change has to be made in both.
 */
#include "ValueBlockRecord.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace ValueBlockRecord {

namespace {

// Start time at 0, end time at 8, the two flags at 16 and 17, the value at 24; the other bytes are
// zero.
const int rawSeriesElementSize = 32;

bool ReadCount(QDataStream& in, qint64 bytesPerEntry, qint32& count)
{
    in >> count;
    // The product is taken in 64 bits: a count of 1000 at 8 bytes each is refused when only 4000
    // bytes are left, before any memory is requested.
    return in.status() == QDataStream::Ok && count >= 0 && qint64(count) * bytesPerEntry <= BytesLeft(in);
}

template <typename Word, typename V>
void WriteRawArray(QDataStream& out, const QVector<V>& values)
{
    // Word is the integer type used for the byte order; doubles travel as quint64, so their bit
    // pattern is kept.
    static_assert(sizeof(Word) == sizeof(V), "raw words match the values");
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The values are their own little-endian words: no copy of the slice is made to write them.
    out.writeRawData(reinterpret_cast<const char*>(values.constData()), values.size() * int(sizeof(V)));
#else
    QByteArray raw(values.size() * int(sizeof(V)), Qt::Uninitialized);
    qToLittleEndian<Word>(values.constData(), values.size(), raw.data());
    out.writeRawData(raw.constData(), raw.size());
#endif
}

template <typename Word, typename V>
bool ReadRawArray(QDataStream& in, QVector<V>& values)
{
    qint32 count = 0;
    if (!ReadCount(in, sizeof(V), count))
        return false;
    if (count == 0)
        return true;
    QByteArray raw(count * int(sizeof(V)), Qt::Uninitialized);
    if (in.readRawData(raw.data(), raw.size()) != raw.size())
        return false;
    values.resize(count);
    qFromLittleEndian<Word>(raw.constData(), count, values.data());
    return true;
}

void PutStamp(char* element, const TimeStamp& stamp)
{
    qToLittleEndian<qint64>(stamp.startTime, element);
    qToLittleEndian<qint64>(stamp.endTime, element + 8);
    element[16] = stamp.inclusiveStart ? 1 : 0;
    element[17] = stamp.inclusiveEnd ? 1 : 0;
}

TimeStamp TakeStamp(const char* element)
{
    TimeStamp stamp;
    stamp.startTime = qFromLittleEndian<qint64>(element);
    stamp.endTime = qFromLittleEndian<qint64>(element + 8);
    stamp.inclusiveStart = element[16] != 0;
    stamp.inclusiveEnd = element[17] != 0;
    return stamp;
}

template <typename V>
void WriteRawSeries(QDataStream& out, const QVector<QPair<TimeStamp, V>>& values)
{
    out << qint32(values.size());
    // The zero fill matters: the stamp ends at byte 17 and a qint32 value at byte 27, so the gaps
    // would otherwise hold stray memory.
    QByteArray raw(values.size() * rawSeriesElementSize, '\0');
    char* element = raw.data();
    for (const QPair<TimeStamp, V>& pair : values) {
        PutStamp(element, pair.first);
        qToLittleEndian<V>(pair.second, element + 24);
        element += rawSeriesElementSize;
    }
    out.writeRawData(raw.constData(), raw.size());
}

template <typename V>
bool ReadRawSeries(QDataStream& in, QVector<QPair<TimeStamp, V>>& values)
{
    qint32 count = 0;
    if (!ReadCount(in, rawSeriesElementSize, count))
        return false;
    if (count == 0)
        return true;
    QByteArray raw(count * rawSeriesElementSize, Qt::Uninitialized);
    if (in.readRawData(raw.data(), raw.size()) != raw.size())
        return false;
    values.resize(count);
    const char* element = raw.constData();
    for (QPair<TimeStamp, V>& pair : values) {
        pair.first = TakeStamp(element);
        pair.second = qFromLittleEndian<V>(element + 24);
        element += rawSeriesElementSize;
    }
    return true;
}

} // namespace

qint64 BytesLeft(QDataStream& in)
{
    // Without a device the answer is 0, so a count above zero is refused.
    QIODevice* device = in.device();
    return device ? device->bytesAvailable() : 0;
}

void WriteSlice(QDataStream& out, const QVector<qint32>& values)
{
    out << qint32(values.size());
    WriteRawArray<qint32>(out, values);
}

void WriteSlice(QDataStream& out, const QVector<double>& values)
{
    out << qint32(values.size());
    WriteRawArray<quint64>(out, values);
}

void WriteSlice(QDataStream& out, const QVector<QString>& values)
{
    out << qint32(values.size());
    for (const QString& text : values)
        out << text;
}

void WriteMissingSet(QDataStream& out, const QSet<int>& ids)
{
    out << quint32(ids.size());
    for (int id : ids)
        out << qint32(id);
}

qint64 DecimalSliceSize(qint64 n, qint64 missingCount)
{
    // Two 4-byte counts, 8 bytes per value and 4 per missing id: n 3 with 2 missing gives 40. The
    // upper limit keeps the result within an int, and -1 reports a size that is not allowed.
    const qint64 size = 4 + 8 * n + 4 + 4 * missingCount;
    return n >= 0 && missingCount >= 0 && size <= qint64(0x7FFFFFF0) ? size : -1;
}

void WriteDecimalSliceFrame(char* out, int n, const QSet<int>& missing)
{
    // Big-endian matches what QDataStream writes by default. Only the counts and ids are written:
    // for n 3 with 2 missing that is 16 of the 40 bytes, and the 24 for the values are not
    // touched.
    qToBigEndian<qint32>(n, out);
    qToBigEndian<quint32>(quint32(missing.size()), out + 4);
    out += 8;
    for (int id : missing) {
        qToBigEndian<qint32>(id, out);
        out += 4;
    }
}

bool ReadSlice(QDataStream& in, QVector<qint32>& values) { return ReadRawArray<qint32>(in, values); }

bool ReadSlice(QDataStream& in, QVector<double>& values) { return ReadRawArray<quint64>(in, values); }

bool ReadSlice(QDataStream& in, QVector<QString>& values)
{
    // A text takes at least its 4-byte length.
    qint32 count = 0;
    if (!ReadCount(in, 4, count) || count == 0)
        return false;
    // Texts are read into a local vector so that a failure halfway leaves values as it was.
    QVector<QString> texts(count);
    for (QString& text : texts) {
        in >> text;
        if (in.status() != QDataStream::Ok)
            return false;
    }
    values = texts;
    return true;
}

bool ReadMissingSet(QDataStream& in, int valueCount, QSet<int>& ids)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || qint64(count) * 4 > BytesLeft(in))
        return false;
    ids.clear();
    for (quint32 i = 0; i < count; ++i) {
        qint32 id = 0;
        in >> id;
        // An id outside the block is dropped and not treated as damage: with valueCount 5, ids 1
        // and 7 become just 1.
        if (id >= 0 && id < valueCount)
            ids.insert(id);
    }
    return in.status() == QDataStream::Ok;
}

void WriteSeries(QDataStream& out, const QVector<QPair<TimeStamp, qint32>>& values) { WriteRawSeries(out, values); }

void WriteSeries(QDataStream& out, const QVector<QPair<TimeStamp, double>>& values) { WriteRawSeries(out, values); }

void WriteSeries(QDataStream& out, const QVector<QPair<TimeStamp, QString>>& values)
{
    out << qint32(values.size());
    // Texts differ in length, so these pairs cannot use the fixed 32-byte elements.
    for (const QPair<TimeStamp, QString>& pair : values)
        out << pair.first << pair.second;
}

bool ReadSeries(QDataStream& in, QVector<QPair<TimeStamp, qint32>>& values) { return ReadRawSeries(in, values); }

bool ReadSeries(QDataStream& in, QVector<QPair<TimeStamp, double>>& values) { return ReadRawSeries(in, values); }

bool ReadSeries(QDataStream& in, QVector<QPair<TimeStamp, QString>>& values)
{
    // Stamp (24 bytes) and the text's length at least.
    qint32 count = 0;
    if (!ReadCount(in, 28, count))
        return false;
    // The check above bounds this allocation, and values is replaced only once the pairs are
    // complete.
    QVector<QPair<TimeStamp, QString>> pairs(count);
    for (QPair<TimeStamp, QString>& pair : pairs) {
        in >> pair.first >> pair.second;
        if (in.status() != QDataStream::Ok)
            return false;
    }
    values = pairs;
    return true;
}

} // namespace ValueBlockRecord
