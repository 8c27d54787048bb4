#pragma once
// One neighbour in a row of a spatial weight set, as stored in the row's block and handed to the
// method plug-ins; and the neighbour record of old project files, read only.

#include "quenderwick_export.h"

#include <QDataStream>
#include <QtGlobal>

struct QUENDERWICK_EXPORT neighborDatum
{
    // Object index of the neighbour; in a raster the pixel index, column + row * columns.
    qint32 id = 0;
    float weight = 1.0f;
    // atan2(dy, dx) from the ego to the neighbour; 0 where no positions are involved.
    float angle = 0.0f;
    // What the weight derives from: squared distance (points), centre distance (pixels), shared
    // border length or -1 (polygons), 0 in rows built from outside.
    float distance = 0.0f;
};

// Neighbours in rows of files before 4.2 (version 201042): an id and two numbers.
struct QUENDERWICK_EXPORT pre201042NeighborDatum
{
    qint32 id = 0;
    double first = 0.0;
    double second = 0.0;
};

// id, then weight, angle and distance through the stream's float operation.
QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const neighborDatum& datum);
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, neighborDatum& datum);
// The two numbers are floats from version 130000 on (the loading version), doubles before.
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, pre201042NeighborDatum& datum);
