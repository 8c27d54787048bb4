#pragma once
// Reading a table of value counts written in Qt's map form.

#include <QDataStream>
#include <QMap>

// The table as read; a key that a damaged record repeats keeps the last count read, so the table
// never holds a key twice. A read that fails gives an empty table and leaves the stream's status set.
template <typename K>
QMap<K, int> ReadFrequencyTable(QDataStream& in)
{
    QMap<K, int> read;
    in >> read;
    QMap<K, int> counts;
    for (auto it = read.constEnd(); it != read.constBegin();) {
        --it;
        counts.insert(it.key(), it.value());
    }
    return counts;
}
