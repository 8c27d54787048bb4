#pragma once
// The sum of the counts of a frequency table.

#include <QMap>

template <typename K>
int Total(const QMap<K, int>& table)
{
    int total = 0;
    for (int count : table)
        total += count;
    return total;
}
