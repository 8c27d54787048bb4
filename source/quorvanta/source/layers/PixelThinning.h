#pragma once
// Thins a part of an object's outline for one view: a vertex is kept only when it falls on another
// device pixel than the last vertex kept, so an outline never holds more points than the pixels it
// crosses.

#include <QPointF>
#include <QTransform>
#include <QVector>

class PixelThinning
{
public:
    // The first vertex and every later one whose pixel (the vertex mapped by the transform, rounded
    // to the nearest integers) differs from the pixel of the vertex kept before it; scene coordinates.
    static QVector<QPointF> Thin(const QVector<QPointF>& part, const QTransform& transform);
    // The same into kept, which is emptied first and keeps its room for the next call.
    static void ThinInto(const QVector<QPointF>& part, const QTransform& transform, QVector<QPointF>& kept);
};
