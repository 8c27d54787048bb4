#pragma once
// Rows of weight sets built and compared as text in the geography tests.

#include "neighborDatum.h"

#include <QString>
#include <QStringList>
#include <QVector>

inline neighborDatum Neighbor(int id, float weight)
{
    neighborDatum d;
    d.id = id;
    d.weight = weight;
    return d;
}

// "id:weight" for each neighbour of the row, "2:0.5 3:0.5".
inline QString RowText(const QVector<neighborDatum>& row)
{
    QStringList parts;
    for (const neighborDatum& d : row)
        parts << QStringLiteral("%1:%2").arg(d.id).arg(double(d.weight));
    return parts.join(QLatin1Char(' '));
}
