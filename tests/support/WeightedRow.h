#pragma once
// A weight row written as (neighbour, weight) pairs, for tests that store or compare rows.

#include "neighborDatum.h"

#include <QVector>

#include <initializer_list>
#include <utility>

inline QVector<neighborDatum> WeightedRow(std::initializer_list<std::pair<int, float>> entries)
{
    QVector<neighborDatum> row;
    for (const auto& e : entries) {
        neighborDatum d;
        d.id = e.first;
        d.weight = e.second;
        row.append(d);
    }
    return row;
}
