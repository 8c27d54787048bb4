#pragma once
// The values of one time slice as layouts before block storage kept them inline: one value per
// object, indexed by object id, and the ids of the objects without a value. Exists only while such
// a layout is read.

#include <QSet>
#include <QVector>

template <typename T>
struct oldSlice
{
    QVector<T> values;
    QSet<int> missingIds;
};
