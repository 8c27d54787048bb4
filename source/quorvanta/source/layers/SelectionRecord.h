#pragma once
// A selection as views and layers pass it on: object indices, or for a raster a range of cells
// (columns across, rows down, both ends inclusive). Object selections carry the null rectangle.

#include <QRect>
#include <QSet>

struct SelectionRecord
{
    QSet<uint> ids;
    QRect cells;
};
