#include "layers/SegmentDrawing.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

namespace {

// The outline pen of the last colour and width asked for: a map paints thousands of items with one
// outline, and handing the painter the pen it already holds costs nothing.
const QPen& OutlinePen(const QColor& color, int width)
{
    thread_local QColor lastColor;
    thread_local int lastWidth = -1;
    thread_local QPen pen;
    if (width != lastWidth || color != lastColor) {
        pen = QPen(QBrush(color), width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
        pen.setCosmetic(true);
        lastColor = color;
        lastWidth = width;
    }
    return pen;
}

// The segments of the parts, straight from them, into a buffer kept between calls: a map draws
// this for every item it paints.
template <class Parts>
void DrawSegments(QPainter* painter, const QColor& color, int width, const Parts& parts)
{
    thread_local QVector<QLineF> segments;
    segments.resize(0);
    for (const auto& part : parts)
        for (int i = 1; i < part.size(); ++i)
            segments.append(QLineF(part[i - 1], part[i]));
    if (segments.isEmpty())
        return;
    painter->setPen(OutlinePen(color, width));
    painter->drawLines(segments.constData(), segments.size());
}

} // namespace

void SegmentDrawing::Draw(QPainter* painter, const QColor& color, int width, const QList<QVector<QPointF>>& parts)
{
    DrawSegments(painter, color, width, parts);
}

void SegmentDrawing::Draw(QPainter* painter, const QColor& color, int width, const QList<QPolygonF>& rings)
{
    DrawSegments(painter, color, width, rings);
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
