#include "SegmentDrawing.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

void SegmentDrawing::Draw(QPainter* painter, const QColor& color, int width, const QList<QVector<QPointF>>& parts)
{
    QPen pen(QBrush(color), width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    painter->setPen(pen);
    QVector<QLineF> segments;
    for (const QVector<QPointF>& part : parts)
        for (int i = 1; i < part.size(); ++i)
            segments.append(QLineF(part[i - 1], part[i]));
    painter->drawLines(segments);
}

void SegmentDrawing::Draw(QPainter* painter, const QColor& color, int width, const QList<QPolygonF>& rings)
{
    QList<QVector<QPointF>> parts;
    parts.reserve(rings.size());
    for (const QPolygonF& ring : rings)
        parts.append(ring);
    Draw(painter, color, width, parts);
}

QPainterPath SegmentDrawing::SegmentPath(const QList<QVector<QPointF>>& parts)
{
    QPainterPath path;
    for (const QVector<QPointF>& part : parts)
        for (int i = 1; i < part.size(); ++i) {
            path.moveTo(part[i - 1]);
            path.lineTo(part[i]);
            path.closeSubpath();
        }
    return path;
}
