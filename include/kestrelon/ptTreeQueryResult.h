#pragma once
// One hit of a point-tree query: the stored point, its id, its neighbour weight and its squared
// distance from the query point (-1 where the query has no query point).

#include "kestrelon_export.h"

#include <QPointF>

struct KESTRELON_EXPORT ptTreeQueryResult
{
    QPointF point;
    int id = 0;
    double weight = 0.0;
    double squaredDistance = -1.0;
};
