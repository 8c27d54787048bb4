#pragma once
// A point index that the data library fills from given points or from a geography's points,
// polygon centroids or pixel centres, each passed through a matrix first; plug-ins reach it by
// handle through the point-tree functions.

#include "quenderwick_export.h"

#include "KR_PointTree.h"
#include "PT_RotationMatrix.h"

#include <QPair>
#include <QPointF>
#include <QVector>

class QUENDERWICK_EXPORT GeoPointTree : public KR_PointTree
{
public:
    GeoPointTree();
    ~GeoPointTree() override;

    // False when the user cancelled in the progress dialog; the tree is then left as it was. An
    // empty list leaves the tree as it was and gives true.
    bool SetPoints(const QVector<QPair<QPointF, int>>& points, const PT_RotationMatrix& matrix);
    // Ids are object indexes (-1 for an unmapped chain) or row * columns + column for a raster.
    // False for an unknown geography, a line geography or a cancel. A point record whose box is
    // not a point, or a polygon without centroid whose box is not a point, raises velt_error
    // "Invalid point bounds"; a record of another kind "Invalid object type".
    bool SetGeography(int geographyId, qint64 time, const PT_RotationMatrix& matrix);

private:
    bool Build(const QVector<QPointF>& points, const QVector<int>& ids);
};
