#pragma once
// The left and bottom strips of a graph whose axes carry plain numbers: the strip filled white,
// the graph's tick count of evenly spaced ticks over the range its canvas shows, each labelled
// with its value where the label has room (TickLabelSpacing), and the axis title, when the graph
// has one, centred along the strip in the title font and shortened where it is longer than the strip.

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

// The axis titles as written on a strip of that rectangle: centred along it, shortened with an
// ellipsis where the whole title would run past the strip's ends. No label when the title is empty.
QVector<TickLabel> LeftTitle(const MGraphWidget& graph, QPaintDevice* device, const QRectF& rect);
QVector<TickLabel> BottomTitle(const MGraphWidget& graph, QPaintDevice* device, const QRectF& rect);

// The labels of a count axis on a left strip over the range's height: ticks only at whole counts,
// a whole step apart, at most the graph's Y tick count of them, the top of the range included.
QVector<TickLabel> CountLeftLabels(const MGraphWidget& graph, QPaintDevice* device, const QRectF& rect,
                                   const QRectF& range);
// The ticks of such an axis, as pixel rows of the strip.
QVector<int> CountLeftTicks(const MGraphWidget& graph, const QRectF& rect, const QRectF& range);

// Where a value falls along a strip that carries an axis over the range, as the ticks are spaced.
int LeftPixel(const MGraphWidget& graph, const QRectF& rect, const QRectF& range, double value);
int BottomPixel(const MGraphWidget& graph, const QRectF& rect, const QRectF& range, double value);

// The label of one more tick at the pixel given, centred on it where the strip has room, else
// moved along to lie whole inside the strip; upwards beside a left strip's ticks or level under
// a bottom strip's.
TickLabel LeftMark(const MGraphWidget& graph, QPaintDevice* device, const QRectF& rect, int pixel, const QString& text);
TickLabel BottomMark(const MGraphWidget& graph, QPaintDevice* device, const QRectF& rect, int pixel,
                     const QString& text);
// The labels that keep a gap from the mark's, which is written in their place.
QVector<TickLabel> ClearOf(const QVector<TickLabel>& labels, const TickLabel& mark, bool vertical);

// The axes over the range given, or over the canvas's world rectangle.
void DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QRectF& range);
void DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QRectF& range);
void DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect);
void DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect);
// The strip with the ticks at the pixels given and the labels given, and the axis's title.
void DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QVector<int>& ticks,
              const QVector<TickLabel>& labels);
void DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QVector<int>& ticks,
                const QVector<TickLabel>& labels);
// The ticks of the evenly spaced axes, as pixels along the strip.
QVector<int> LeftTicks(const MGraphWidget& graph, const QRectF& rect);
QVector<int> BottomTicks(const MGraphWidget& graph, const QRectF& rect);

} // namespace ValueAxisPainter
