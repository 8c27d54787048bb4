#pragma once
// The two halves of reading a shapefile record: its parts as rings of points, read from the file,
// and the objects made of them (ReadShapeObjects is the one followed by the other).

#include <shapefil.h>

#include <QList>
#include <QPolygonF>
#include <QVector>

class KRObject;

// The non-empty parts of the record; false when it cannot be read or has no vertices.
bool ReadShapeParts(SHPHandle shp, int record, QList<QPolygonF>& parts);
// The objects that parts of a record of the shape type make; the caller owns them.
QVector<KRObject*> MakeShapeObjects(QList<QPolygonF> parts, int shapeType, bool polygonFlag);
// Whether the file's shape type makes polygons.
bool IsPolygonShapeType(int shapeType);
