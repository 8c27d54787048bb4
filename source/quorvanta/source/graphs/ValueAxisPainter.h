#pragma once
// The left and bottom strips of a graph whose axes carry plain numbers: the strip filled white,
// the graph's tick count of evenly spaced ticks over the range its canvas shows, each labelled
// with its value where the label has room (TickLabelSpacing), and the axis title, when the graph
// has one, centred along the strip in the title font.

#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>

class MGraphWidget;
class QPaintDevice;
class QPainter;
class QRectF;

namespace ValueAxisPainter {

// A tick label as written: its text, where its baseline starts and the box it covers in the strip.
struct TickLabel
{
    QString text;
    QPointF origin;
    QRect box;
};

// The labels written on a strip of that rectangle for an axis over the range's height (left) or
// width (bottom), measured on the device.
QVector<TickLabel> LeftLabels(const MGraphWidget& graph, QPaintDevice* device, const QRectF& rect, const QRectF& range);
QVector<TickLabel> BottomLabels(const MGraphWidget& graph, QPaintDevice* device, const QRectF& rect,
                                const QRectF& range);

// The axes over the range given, or over the canvas's world rectangle.
void DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QRectF& range);
void DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QRectF& range);
void DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect);
void DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect);

} // namespace ValueAxisPainter
