#pragma once
// The shapefile import's reading of one record: its objects and its id value. Shapelib's types show
// here only, inside the geometry library.

#include "KRDatum.h"

#include <QVector>

#include <shapefil.h>

class KRObject;

// The objects of one record, read with the file's shape type; empty when the record yields none.
// The caller owns them.
QVector<KRObject*> ReadShapeObjects(SHPHandle shp, int record, int shapeType, bool polygonFlag);

// The value of kind 0 (integer), 1 (double) or 2 (text) that another value stands for.
KRDatum ConvertDatum(int kind, const KRDatum& value);

// The id value of a cell's text as the field's type and decimals call for.
KRDatum IdValue(DBFHandle dbf, int field, const char* text);
