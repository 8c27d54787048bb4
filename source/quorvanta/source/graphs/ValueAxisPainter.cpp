/*
 * Works out where the ticks and labels of a graph's left and bottom value axes go, and paints them
 * with the axis titles. The label functions turn a strip and a value range into pixel positions
 * and texts, and AlongTicks turns those into boxes and drops the labels that crowd. The draw
 * functions paint the tick lines themselves and take the labels from the label functions, so both
 * repeat the same position formula and must change together. Nothing is kept between calls: tick
 * counts, fonts, titles and the margin are read from the graph each time.
 */
#include "graphs/ValueAxisPainter.h"

#include "graphs/MGraphWidget.h"
#include "base/TickLabelSpacing.h"
#include "map/MGeoLayerCanvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Only the labels that keep their distance.
QVector<ValueAxisPainter::TickLabel> Spaced(const QVector<ValueAxisPainter::TickLabel>& labels, bool vertical)
{
    // The spacing rule sees a label only as an interval along its axis, so a vertical axis
    // compares tops and bottoms and a horizontal one lefts and rights.
    return TickLabelSpacing::Kept(labels, [vertical](const ValueAxisPainter::TickLabel& label) {
        return vertical ? TickLabelSpacing::Span { label.box.top(), label.box.bottom() }
                        : TickLabelSpacing::Span { label.box.left(), label.box.right() };
    });
}

// At least two, because the position and value formulas divide by the count less one; a count of 0
// or 1 gives a tick at each end.
int TickCount(int count) { return std::max(2, count); }

// The part of a strip that runs along the world rectangle: a fitted canvas that keeps a margin
// free around its world rectangle has its ends that far in from its edges.
QRectF Along(const MGraphWidget& graph, const QRectF& rect, bool vertical)
{
    const int m = graph.GetLayerCanvas()->FittedMargin();
    return vertical ? rect.adjusted(0, m, 0, -m) : rect.adjusted(m, 0, -m, 0);
}

} // namespace

// Needs a text for each tick, and the ticks in axis order, since the first and last entries are
// the ones aligned to the ends. Positions are whole pixels in the box, while the origin keeps the
// baseline's fraction.
QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::AlongTicks(const QVector<int>& ticks, const QStringList& texts,
                                                                  const QFontMetrics& metrics, bool vertical,
                                                                  double baseline)
{
    const int n = ticks.size();
    const int across = int(baseline);
    QVector<TickLabel> labels;
    for (int i = 0; i < n; ++i) {
        const QString& text = texts.at(i);
        const int width = metrics.boundingRect(text).width();
        const int tick = ticks.at(i);
        if (vertical) {
            // Text runs upwards from start. With a width of 30, a first tick at 200 covers 170 to
            // 200, a middle one at 100 starts at 115 and covers 85 to 115, and a last one at 0
            // starts at 30 and covers 0 to 30, so the end labels do not reach past their ticks.
            const int start = i == 0 ? tick : (i == n - 1 ? tick + width : tick + width / 2);
            const QRect box(QPoint(across - metrics.ascent(), start - width), QPoint(across + metrics.descent(), start));
            labels.append({ text, QPointF(baseline, start), box });
        } else {
            // The mirror of the vertical case: with a width of 30, ticks at 0, 100 and 200 start
            // their texts at 0, 85 and 170.
            const int left = i == 0 ? tick : (i == n - 1 ? tick - width : tick - width / 2);
            const QRect box(QPoint(left, across - metrics.ascent()), QPoint(left + width, across + metrics.descent()));
            labels.append({ text, QPointF(left, baseline), box });
        }
    }
    // Thinned only once the boxes are known. A dropped label does not remove its tick, which the
    // draw functions paint on their own.
    return Spaced(labels, vertical);
}

QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::LeftLabels(const MGraphWidget& graph, QPaintDevice* device,
                                                                  const QRectF& strip, const QRectF& world)
{
    const QRectF rect = Along(graph, strip, true);
    const int n = TickCount(graph.GetYTickCount());
    const int m = graph.GetTickLength();
    const QFontMetrics label(graph.GetLabelFont(), device);
    // Turned text has its descent on the right, so this puts the label's right edge at the inner
    // end of the tick.
    const double baseline = rect.right() - m - label.descent();
    QVector<int> ticks;
    QStringList texts;
    for (int g = 0; g < n; ++g) {
        // From the bottom pixel up: a rectangle from 0 with height 101 and five ticks gives 100,
        // 75, 50, 25 and 0. DrawLeft uses the same formula for its lines.
        ticks << int(rect.bottom() - 1 - g * (rect.height() - 1) / (n - 1));
        // The range's y is the value at the bottom tick: y = 10 and height 40 over five ticks give
        // 10, 20, 30, 40 and 50.
        texts << MGraphWidget::FormatAxisNumber(world.y() + g * world.height() / (n - 1));
    }
    return AlongTicks(ticks, texts, label, true, baseline);
}

QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::BottomLabels(const MGraphWidget& graph, QPaintDevice* device,
                                                                    const QRectF& strip, const QRectF& world)
{
    const QRectF rect = Along(graph, strip, false);
    const int n = TickCount(graph.GetXTickCount());
    const int m = graph.GetTickLength();
    // One pixel above the strip, where DrawBottom starts its ticks too; the baseline below then
    // puts the top of the text at the tick's end.
    const double top = rect.top() - 1;
    const QFontMetrics label(graph.GetLabelFont(), device);
    QVector<int> ticks;
    QStringList texts;
    for (int i = 0; i < n; ++i) {
        ticks << int(rect.left() + i * (rect.width() - 1) / (n - 1));
        texts << MGraphWidget::FormatAxisNumber(world.x() + i * world.width() / (n - 1));
    }
    return AlongTicks(ticks, texts, label, false, top + m + label.ascent());
}

// Unlike LeftLabels, leaves out the canvas margin and computes in whole pixels. It multiplies
// before dividing, so rounding does not add up: a strip from 0 with height 100 and five ticks
// gives 99, 75, 50, 25 and 0.
QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::StripLeftLabels(const MGraphWidget& graph, QPaintDevice* device,
                                                                       const QRectF& strip, double bottom, double height)
{
    const QFontMetrics label(graph.GetLabelFont(), device);
    const int top = int(strip.y()), span = int(strip.height());
    const int n = TickCount(graph.GetYTickCount());
    QVector<int> ticks;
    QStringList texts;
    for (int i = 0; i < n; ++i) {
        ticks << top + span - i * (span - 1) / (n - 1) - 1;
        texts << MGraphWidget::FormatAxisNumber(i * height / (n - 1) + bottom);
    }
    const int right = int(strip.x()) + int(strip.width());
    return AlongTicks(ticks, texts, label, true, right - graph.GetTickLength() - label.descent());
}

void ValueAxisPainter::DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect)
{
    DrawLeft(graph, painter, rect, graph.GetLayerCanvas()->GetWorldRect());
}

void ValueAxisPainter::DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect)
{
    DrawBottom(graph, painter, rect, graph.GetLayerCanvas()->GetWorldRect());
}

// The range changes only the label values; the tick lines depend on the strip, the tick count and
// the margin.
void ValueAxisPainter::DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QRectF& range)
{
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Filled first, as it would cover the ticks and labels.
    painter->fillRect(rect, QColor(255, 255, 255));
    painter->setPen(QPen(Qt::black, 1));
    const int n = TickCount(graph.GetYTickCount());
    const int m = graph.GetTickLength();
    const double right = rect.right();
    const QRectF along = Along(graph, rect, true);
    for (int g = 0; g < n; ++g) {
        const int y = int(along.bottom() - 1 - g * (along.height() - 1) / (n - 1));
        painter->drawLine(QPointF(right, y), QPointF(right - m, y));
    }
    const QFont labelFont = graph.GetLabelFont(), titleFont = graph.GetTitleFont();
    // Takes the whole strip, not the inset one, because LeftLabels applies the margin itself and
    // would otherwise do so twice.
    for (const TickLabel& label : LeftLabels(graph, painter->device(), rect, range))
        MGraphWidget::DrawVerticalText(painter, label.origin, labelFont, label.text);
    if (graph.GetYAxisTitle().isEmpty())
        return;
    const QFontMetrics label(labelFont, painter->device());
    const QFontMetrics title(titleFont, painter->device());
    const int titleWidth = title.boundingRect(graph.GetYAxisTitle()).width();
    // Turned text starts at its lower end, so centring adds half the width: a strip from 0 to 200
    // and a title 60 wide start it at 130, and it ends at 70.
    MGraphWidget::DrawVerticalText(painter,
                                   QPointF(right - m - label.height() - title.height() / 2,
                                           rect.top() + rect.height() / 2 + titleWidth / 2),
                                   titleFont, graph.GetYAxisTitle());
}

void ValueAxisPainter::DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QRectF& range)
{
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->fillRect(rect, QColor(255, 255, 255));
    painter->setPen(QPen(Qt::black, 1));
    const int n = TickCount(graph.GetXTickCount());
    const int m = graph.GetTickLength();
    const double top = rect.top() - 1;
    const QRectF along = Along(graph, rect, false);
    for (int i = 0; i < n; ++i) {
        const int x = int(along.left() + i * (along.width() - 1) / (n - 1));
        painter->drawLine(QPointF(x, top), QPointF(x, top + m));
    }
    const QFont labelFont = graph.GetLabelFont(), titleFont = graph.GetTitleFont();
    for (const TickLabel& label : BottomLabels(graph, painter->device(), rect, range))
        MGraphWidget::DrawTextAt(painter, label.origin, labelFont, label.text);
    if (graph.GetXAxisTitle().isEmpty())
        return;
    const QFontMetrics label(labelFont, painter->device());
    const QFontMetrics title(titleFont, painter->device());
    const int titleWidth = title.boundingRect(graph.GetXAxisTitle()).width();
    // Level text starts at its left end, so half the width is taken off here, where DrawLeft adds
    // it.
    MGraphWidget::DrawTextAt(
        painter, QPointF(rect.left() + rect.width() / 2 - titleWidth / 2, top + m + label.height() + title.height()),
        titleFont, graph.GetXAxisTitle());
}
