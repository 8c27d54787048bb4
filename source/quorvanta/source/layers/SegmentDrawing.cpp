#include "SegmentDrawing.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

namespace {

void DrawSegments(QPainter* painter, const QColor& color, int width, const QVector<QLineF>& segments)
{
    QPen pen(QBrush(color), width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->drawLines(segments);
}

// The segments of the parts, straight from them: a map draws this for every item it paints.
template <class Parts>
QVector<QLineF> Segments(const Parts& parts)
{
    int count = 0;
    for (const auto& part : parts)
        count += qMax(0, int(part.size()) - 1);
    QVector<QLineF> segments;
    segments.reserve(count);
    for (const auto& part : parts)
        for (int i = 1; i < part.size(); ++i)
            segments.append(QLineF(part[i - 1], part[i]));
    return segments;
}

} // namespace

void SegmentDrawing::Draw(QPainter* painter, const QColor& color, int width, const QList<QVector<QPointF>>& parts)
{
    DrawSegments(painter, color, width, Segments(parts));
}

void SegmentDrawing::Draw(QPainter* painter, const QColor& color, int width, const QList<QPolygonF>& rings)
{
    DrawSegments(painter, color, width, Segments(rings));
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
