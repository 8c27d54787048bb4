#pragma once
// The left and bottom strips of a graph whose axes carry plain numbers: the strip filled white,
// the graph's tick count of evenly spaced ticks over the range its canvas shows, each labelled
// with its value where the label has room (TickLabelSpacing), and the axis title, when the graph
// has one, centred along the strip in the title font.

#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class MGraphWidget;
class QFontMetrics;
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

// The labels of ticks at the positions given along an axis, each text measured in the metrics:
// the first starts at its tick, the last ends at it, the others are centred on theirs; written
// upwards on a vertical axis, starting at x = baseline, or level on a horizontal one with its
// baseline at y = baseline. Only those that keep apart from each other (TickLabelSpacing).
QVector<TickLabel> AlongTicks(const QVector<int>& ticks, const QStringList& texts, const QFontMetrics& metrics,
                              bool vertical, double baseline);

// The labels written on a strip of that rectangle for an axis over the range's height (left) or
// width (bottom), measured on the device.
QVector<TickLabel> LeftLabels(const MGraphWidget& graph, QPaintDevice* device, const QRectF& rect, const QRectF& range);
QVector<TickLabel> BottomLabels(const MGraphWidget& graph, QPaintDevice* device, const QRectF& rect,
                                const QRectF& range);

// The labels of a value axis whose ticks run the left strip's whole height, for the values from
// bottom to bottom + height (the time plot's and the variogram cloud's).
QVector<TickLabel> StripLeftLabels(const MGraphWidget& graph, QPaintDevice* device, const QRectF& strip, double bottom,
                                   double height);

// The axes over the range given, or over the canvas's world rectangle.
void DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QRectF& range);
void DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QRectF& range);
void DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect);
void DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect);

} // namespace ValueAxisPainter
