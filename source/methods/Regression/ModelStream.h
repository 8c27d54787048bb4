#pragma once
// The containers of the model records in the layout Qt's data stream gives them (a count, then the
// elements; a map from its last key to its first), read without trusting the counts: nothing is
// reserved ahead, and a reader that meets a stream error stops and leaves its container empty, as
// Qt's own readers do.

#include "RegressionModels.h"

#include <QDataStream>
#include <QList>
#include <QMap>

namespace ModelStream {

template <class T, class ReadOne>
void ReadList(QDataStream& stream, QList<T>& list, ReadOne readOne)
{
    list.clear();
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        T value;
        readOne(stream, value);
        if (stream.status() != QDataStream::Ok)
            break;
        list.append(value);
    }
    if (stream.status() != QDataStream::Ok)
        list.clear();
}

inline void ReadInts(QDataStream& stream, QList<int>& list)
{
    ReadList(stream, list, [](QDataStream& s, int& value) {
        qint32 v = 0;
        s >> v;
        value = v;
    });
}

inline void ReadTexts(QDataStream& stream, QList<QString>& list)
{
    ReadList(stream, list, [](QDataStream& s, QString& value) { s >> value; });
}

inline void WriteTerm(QDataStream& stream, const RegressionTerm& term)
{
    stream << term.datasetIds << term.referenceValues << qint32(term.parameterization);
}

inline void ReadTerm(QDataStream& stream, RegressionTerm& term)
{
    ReadInts(stream, term.datasetIds);
    ReadTexts(stream, term.referenceValues);
    qint32 parameterization = 0;
    stream >> parameterization;
    term.parameterization = parameterization;
}

inline void WriteLevel(QDataStream& stream, const TermLevel& level)
{
    stream << level.continuousIds << level.categoricalIds << level.categoryValues << level.referenceValues
           << qint32(level.parameterization);
}

inline void ReadLevel(QDataStream& stream, TermLevel& level)
{
    ReadInts(stream, level.continuousIds);
    ReadInts(stream, level.categoricalIds);
    ReadTexts(stream, level.categoryValues);
    ReadTexts(stream, level.referenceValues);
    qint32 parameterization = 0;
    stream >> parameterization;
    level.parameterization = parameterization;
}

// Keys from the last to the first, so that a reader inserting in stream order ends with the same map.
template <class K, class V, class WriteKey, class WriteValue>
void WriteMap(QDataStream& stream, const QMap<K, V>& map, WriteKey writeKey, WriteValue writeValue)
{
    stream << quint32(map.size());
    auto it = map.constEnd();
    while (it != map.constBegin()) {
        --it;
        writeKey(stream, it.key());
        writeValue(stream, it.value());
    }
}

// A key read twice keeps its first value.
template <class K, class V, class ReadKey, class ReadValue>
void ReadMap(QDataStream& stream, QMap<K, V>& map, ReadKey readKey, ReadValue readValue)
{
    map.clear();
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        K key;
        V value;
        readKey(stream, key);
        readValue(stream, value);
        if (stream.status() != QDataStream::Ok)
            break;
        if (!map.contains(key))
            map.insert(key, value);
    }
    if (stream.status() != QDataStream::Ok)
        map.clear();
}

} // namespace ModelStream
