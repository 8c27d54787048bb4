#pragma once
// A point index that the data library fills from given points, each passed through a matrix
// first; plug-ins reach it by handle through the point-tree functions.

#include "KR_PointTree.h"
#include "PT_RotationMatrix.h"

#include <QPair>
#include <QPointF>
#include <QVector>

class GeoPointTree : public KR_PointTree
{
public:
    GeoPointTree();
    ~GeoPointTree() override;

    // False when the user cancelled in the progress dialog; the tree is then left as it was. An
    // empty list leaves the tree as it was and gives true.
    bool SetPoints(const QVector<QPair<QPointF, int>>& points, const PT_RotationMatrix& matrix);
};
