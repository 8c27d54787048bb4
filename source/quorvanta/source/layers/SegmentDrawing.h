#pragma once
// Outlines of the line and polygon items: every segment drawn as a line of its own with a pen whose
// width is in device pixels, so that outlines keep their width at every zoom.

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QVector>

class QPainter;

class SegmentDrawing
{
public:
    // Solid line, flat cap, bevel join, width in device pixels.
    static void Draw(QPainter* painter, const QColor& color, int width, const QList<QVector<QPointF>>& parts);
    static void Draw(QPainter* painter, const QColor& color, int width, const QList<QPolygonF>& rings);
    // A closed subpath per segment, for hit tests along the segments.
    static QPainterPath SegmentPath(const QList<QVector<QPointF>>& parts);
};
