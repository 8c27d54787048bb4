/*
 * Lays out and paints the value axes beside and below a graph. The work is split in two: functions
 * that compute tick pixels and label boxes from the strip, the range and the graph's fonts, and
 * the Draw functions that paint what they are given. The short Draw overloads fill in the canvas's
 * world rectangle, then the ticks and labels, and end in the overloads that paint. Ticks and
 * labels are computed separately, so their position formulas have to stay in step. Nothing is
 * stored between calls.
 */
#include "plots/ValueAxisPainter.h"

#include "plots/MGraphWidget.h"
#include "base/TickLabelSpacing.h"
#include "map/MGeoLayerCanvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Only the labels that keep their distance.
QVector<ValueAxisPainter::TickLabel> Spaced(const QVector<ValueAxisPainter::TickLabel>& labels, bool vertical)
{
    // Distance is judged only along the axis: by top and bottom for upright labels, by left and
    // right for level ones.
    return TickLabelSpacing::Kept(labels, [vertical](const ValueAxisPainter::TickLabel& label) {
        return vertical ? TickLabelSpacing::Span { label.box.top(), label.box.bottom() }
                        : TickLabelSpacing::Span { label.box.left(), label.box.right() };
    });
}

// The spacing formulas divide by the count less one, so fewer than two ticks would divide by zero.
int TickCount(int count) { return std::max(2, count); }

// The part of a strip that runs along the world rectangle: a fitted canvas that keeps a margin
// free around its world rectangle has its ends that far in from its edges.
QRectF Along(const MGraphWidget& graph, const QRectF& rect, bool vertical)
{
    const int m = graph.GetLayerCanvas()->FittedMargin();
    return vertical ? rect.adjusted(0, m, 0, -m) : rect.adjusted(m, 0, -m, 0);
}

// The whole counts a count axis over the range marks, from the lowest up, the highest always: a
// step of 1, 2 or 5 times a power of ten, the smallest that keeps to the graph's Y tick count; a
// count closer than half a step below the highest is left to it.
QVector<double> WholeCounts(const MGraphWidget& graph, const QRectF& range)
{
    const int n = TickCount(graph.GetYTickCount());
    // Only whole numbers inside the range count: 0.4 to 7.8 gives 1 to 7.
    const double low = std::ceil(range.y()), high = std::floor(range.y() + range.height());
    // Written as a negation so that a NaN bound also ends here, as does a range with no whole
    // number in it, such as 3.2 to 3.8. The upper limit keeps the values where a double still
    // holds whole numbers exactly.
    if (!(high >= low) || high - low > 1e15)
        return {};
    // For 0 to 32 with five ticks the wanted step is 8, so the step becomes 10. The loop below
    // stops before 27 and gives 0, 10 and 20, and 32 is added; 30 is left out as too close to it.
    const double wanted = (high - low) / (n - 1);
    double step = 0;
    // The factors rise within each power, so the first one that fits is the smallest; the test on
    // step keeps later ones from replacing it. When low equals high the wanted step is 0, the step
    // is 1 and only the highest count is returned.
    for (double power = 1; step == 0; power *= 10)
        for (double factor : { 1.0, 2.0, 5.0 })
            if (step == 0 && factor * power >= wanted)
                step = factor * power;
    QVector<double> counts;
    for (double value = low; value < high - step / 2; value += step)
        counts << value;
    counts << high;
    return counts;
}

} // namespace

// Ticks and texts are parallel lists and must have the same length. Vertical ticks are expected
// from the bottom of the strip up: the first label extends upwards from its tick and the last
// hangs below its own, which keeps both inside the strip only in that order. A lone tick is
// treated as the first.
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
            // The start is the lower end of the text, as it is written upwards. A text 20 pixels
            // long centred on row 100 starts at 110 and covers 90 to 110.
            const int start = i == 0 ? tick : (i == n - 1 ? tick + width : tick + width / 2);
            // For upright text the ascent lies to the left of the baseline and the descent to the
            // right.
            const QRect box(QPoint(across - metrics.ascent(), start - width),
                            QPoint(across + metrics.descent(), start));
            labels.append({ text, QPointF(baseline, start), box });
        } else {
            const int left = i == 0 ? tick : (i == n - 1 ? tick - width : tick - width / 2);
            const QRect box(QPoint(left, across - metrics.ascent()), QPoint(left + width, across + metrics.descent()));
            labels.append({ text, QPointF(left, baseline), box });
        }
    }
    // Thinning comes last, since it needs the final boxes. The result can therefore be shorter
    // than the ticks, and its indexes don't match theirs.
    return Spaced(labels, vertical);
}

QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::LeftLabels(const MGraphWidget& graph, QPaintDevice* device,
                                                                  const QRectF& strip, const QRectF& world)
{
    const QRectF rect = Along(graph, strip, true);
    const int n = TickCount(graph.GetYTickCount());
    const int m = graph.GetTickLength();
    const QFontMetrics label(graph.GetLabelFont(), device);
    // The descent is taken off so that the lower parts of letters end where the ticks begin.
    const double baseline = rect.right() - m - label.descent();
    QVector<int> ticks;
    QStringList texts;
    for (int g = 0; g < n; ++g) {
        // This must stay the same formula as in LeftTicks, or labels drift from their ticks. The
        // last pixel row is bottom - 1: with a top of 0, a height of 101 and five ticks the rows
        // are 100, 75, 50, 25 and 0.
        ticks << int(rect.bottom() - 1 - g * (rect.height() - 1) / (n - 1));
        // The world rectangle's y is its lowest value, so g = 0 belongs to the bottom row.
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
    // One pixel above the strip, where DrawBottom starts its tick lines.
    const double top = rect.top() - 1;
    const QFontMetrics label(graph.GetLabelFont(), device);
    QVector<int> ticks;
    QStringList texts;
    for (int i = 0; i < n; ++i) {
        // Has to match BottomTicks, as the rows of LeftLabels have to match LeftTicks.
        ticks << int(rect.left() + i * (rect.width() - 1) / (n - 1));
        texts << MGraphWidget::FormatAxisNumber(world.x() + i * world.width() / (n - 1));
    }
    return AlongTicks(ticks, texts, label, false, top + m + label.ascent());
}

// Unlike LeftLabels this ignores the canvas's margin and works in whole pixels.
QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::StripLeftLabels(const MGraphWidget& graph, QPaintDevice* device,
                                                                       const QRectF& strip, double bottom,
                                                                       double height)
{
    const QFontMetrics label(graph.GetLabelFont(), device);
    const int top = int(strip.y()), span = int(strip.height());
    const int n = TickCount(graph.GetYTickCount());
    QVector<int> ticks;
    QStringList texts;
    for (int i = 0; i < n; ++i) {
        // The division is between integers. With a top of 0, a span of 100 and five ticks the rows
        // are 99, 75, 50, 25 and 0, where LeftTicks would truncate the second to 74, so the two
        // are not interchangeable.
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

QVector<int> ValueAxisPainter::LeftTicks(const MGraphWidget& graph, const QRectF& rect)
{
    const int n = TickCount(graph.GetYTickCount());
    const QRectF along = Along(graph, rect, true);
    QVector<int> ticks;
    // Listed from the lowest tick up, the order in which LeftLabels gives its values.
    for (int g = 0; g < n; ++g)
        ticks << int(along.bottom() - 1 - g * (along.height() - 1) / (n - 1));
    return ticks;
}

QVector<int> ValueAxisPainter::BottomTicks(const MGraphWidget& graph, const QRectF& rect)
{
    const int n = TickCount(graph.GetXTickCount());
    const QRectF along = Along(graph, rect, false);
    QVector<int> ticks;
    for (int i = 0; i < n; ++i)
        ticks << int(along.left() + i * (along.width() - 1) / (n - 1));
    return ticks;
}

int ValueAxisPainter::LeftPixel(const MGraphWidget& graph, const QRectF& rect, const QRectF& range, double value)
{
    const QRectF along = Along(graph, rect, true);
    // A range without height puts every value on the bottom row instead of dividing by zero.
    // Values outside the range are not clamped and fall beyond the strip's ends.
    const double share = range.height() > 0 ? (value - range.y()) / range.height() : 0.0;
    // Rounds to the nearest pixel, whereas LeftTicks truncates, so a value on an evenly spaced
    // tick can land one row away from it. For a strip 101 high from 0 and a range of 0 to 50, the
    // value 20 has a share of 0.4 and falls on row 60.
    return int(std::floor(along.bottom() - 1 - share * (along.height() - 1) + 0.5));
}

int ValueAxisPainter::BottomPixel(const MGraphWidget& graph, const QRectF& rect, const QRectF& range, double value)
{
    const QRectF along = Along(graph, rect, false);
    const double share = range.width() > 0 ? (value - range.x()) / range.width() : 0.0;
    // Pixels grow with the value here, so the share is added to the left edge rather than taken
    // from the bottom.
    return int(std::floor(along.left() + share * (along.width() - 1) + 0.5));
}

ValueAxisPainter::TickLabel ValueAxisPainter::LeftMark(const MGraphWidget& graph, QPaintDevice* device,
                                                       const QRectF& rect, int pixel, const QString& text)
{
    const QFontMetrics metrics(graph.GetLabelFont(), device);
    const int width = metrics.boundingRect(text).width();
    const int across = int(rect.right() - graph.GetTickLength() - metrics.descent());
    const int top = int(rect.top()), bottom = int(rect.top() + rect.height()) - 1;
    // On rows 0 to 99 a text 20 long at pixel 95 would start at 105 and is moved to 99; at pixel 3
    // it would start at 13 and is moved to 20, so that it ends at row 0. The top limit is applied
    // last, so a text longer than the strip keeps its end at the top and runs past the bottom.
    const int start = std::max(std::min(pixel + width / 2, bottom), top + width);
    const QRect box(QPoint(across - metrics.ascent(), start - width), QPoint(across + metrics.descent(), start));
    return { text, QPointF(across, start), box };
}

ValueAxisPainter::TickLabel ValueAxisPainter::BottomMark(const MGraphWidget& graph, QPaintDevice* device,
                                                         const QRectF& rect, int pixel, const QString& text)
{
    const QFontMetrics metrics(graph.GetLabelFont(), device);
    const int width = metrics.boundingRect(text).width();
    const int baseline = int(rect.top() + graph.GetTickLength() + metrics.ascent());
    const int leftmost = int(rect.left()), rightmost = int(rect.left() + rect.width()) - 1;
    // With a rightmost pixel of 199, a text 30 wide at pixel 195 moves from 180 to 169. The left
    // limit is applied last, so a text wider than the strip starts at its left edge.
    const int left = std::max(std::min(pixel - width / 2, rightmost - width), leftmost);
    const QRect box(QPoint(left, baseline - metrics.ascent()), QPoint(left + width, baseline + metrics.descent()));
    return { text, QPointF(left, baseline), box };
}

QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::ClearOf(const QVector<TickLabel>& labels, const TickLabel& mark,
                                                               bool vertical)
{
    // The mark's box is widened at both ends, along the axis only, so a label has to stay the full
    // gap away on either side.
    const QRect free = mark.box.adjusted(vertical ? 0 : -TickLabelSpacing::kGap, vertical ? -TickLabelSpacing::kGap : 0,
                                         vertical ? 0 : TickLabelSpacing::kGap, vertical ? TickLabelSpacing::kGap : 0);
    QVector<TickLabel> kept;
    for (const TickLabel& label : labels)
        if (!label.box.intersects(free))
            kept.append(label);
    // The mark itself is not in the result; the caller has to add it to have it drawn.
    return kept;
}

QVector<int> ValueAxisPainter::CountLeftTicks(const MGraphWidget& graph, const QRectF& rect, const QRectF& range)
{
    QVector<int> ticks;
    // Uses the same counts and the same pixel function as CountLeftLabels, so each label belongs
    // to one of these rows. All ticks stay, even those whose labels are dropped for lack of room.
    for (double value : WholeCounts(graph, range))
        ticks << LeftPixel(graph, rect, range, value);
    return ticks;
}

QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::CountLeftLabels(const MGraphWidget& graph, QPaintDevice* device,
                                                                       const QRectF& rect, const QRectF& range)
{
    QVector<int> ticks;
    QStringList texts;
    for (double value : WholeCounts(graph, range)) {
        ticks << LeftPixel(graph, rect, range, value);
        // Fixed notation without decimals, so that large counts are not written with an exponent.
        texts << QString::number(value, 'f', 0);
    }
    const QFontMetrics label(graph.GetLabelFont(), device);
    return AlongTicks(ticks, texts, label, true, rect.right() - graph.GetTickLength() - label.descent());
}

QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::LeftTitle(const MGraphWidget& graph, QPaintDevice* device,
                                                                 const QRectF& rect)
{
    // An empty list lets the Draw functions loop over the title without a separate test.
    if (graph.GetYAxisTitle().isEmpty())
        return {};
    const QFontMetrics label(graph.GetLabelFont(), device);
    const QFontMetrics title(graph.GetTitleFont(), device);
    // Leaves a pixel free at either end; a strip under two pixels gives no room rather than a
    // negative width.
    const int room = std::max(0, int(rect.height()) - 2);
    const QString text = title.elidedText(graph.GetYAxisTitle(), Qt::ElideRight, room);
    // Measured after shortening, so that the text as written is what gets centred.
    const int width = title.boundingRect(text).width();
    // Counted leftwards from the strip's right edge: the ticks, one line of labels, then half a
    // title line to the baseline.
    const int across = int(rect.right() - graph.GetTickLength() - label.height() - title.height() / 2);
    // Half the width is added because upright text starts at its lower end: in a strip 200 high
    // from 0, a title 60 long starts at 130 and covers 70 to 130.
    const int start = int(rect.top() + rect.height() / 2 + width / 2);
    const QRect box(QPoint(across - title.ascent(), start - width), QPoint(across + title.descent(), start));
    return { { text, QPointF(across, start), box } };
}

QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::BottomTitle(const MGraphWidget& graph, QPaintDevice* device,
                                                                   const QRectF& rect)
{
    if (graph.GetXAxisTitle().isEmpty())
        return {};
    const QFontMetrics label(graph.GetLabelFont(), device);
    const QFontMetrics title(graph.GetTitleFont(), device);
    const int room = std::max(0, int(rect.width()) - 2);
    const QString text = title.elidedText(graph.GetXAxisTitle(), Qt::ElideRight, room);
    const int width = title.boundingRect(text).width();
    // Stacked downwards from the row where the ticks start: tick length, a line of labels, a line
    // of title.
    const int baseline = int(rect.top() - 1 + graph.GetTickLength() + label.height() + title.height());
    const int left = int(rect.left() + rect.width() / 2 - width / 2);
    const QRect box(QPoint(left, baseline - title.ascent()), QPoint(left + width, baseline + title.descent()));
    return { { text, QPointF(left, baseline), box } };
}

void ValueAxisPainter::DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect,
                                const QVector<int>& ticks, const QVector<TickLabel>& labels)
{
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // The fill comes first, as it would cover any ticks or text drawn before it.
    painter->fillRect(rect, QColor(255, 255, 255));
    painter->setPen(QPen(Qt::black, 1));
    const int m = graph.GetTickLength();
    const double right = rect.right();
    // Ticks run from the strip's right edge, next to the graph, inwards to the left.
    for (int y : ticks)
        painter->drawLine(QPointF(right, y), QPointF(right - m, y));
    const QFont labelFont = graph.GetLabelFont(), titleFont = graph.GetTitleFont();
    for (const TickLabel& label : labels)
        MGraphWidget::DrawVerticalText(painter, label.origin, labelFont, label.text);
    // Measured on the painter's own device, so that the centring and shortening fit the resolution
    // being drawn at.
    for (const TickLabel& title : LeftTitle(graph, painter->device(), rect))
        MGraphWidget::DrawVerticalText(painter, title.origin, titleFont, title.text);
}

void ValueAxisPainter::DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect,
                                  const QVector<int>& ticks, const QVector<TickLabel>& labels)
{
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->fillRect(rect, QColor(255, 255, 255));
    painter->setPen(QPen(Qt::black, 1));
    const int m = graph.GetTickLength();
    // The ticks begin one pixel above the strip, outside the area just filled.
    const double top = rect.top() - 1;
    for (int x : ticks)
        painter->drawLine(QPointF(x, top), QPointF(x, top + m));
    const QFont labelFont = graph.GetLabelFont(), titleFont = graph.GetTitleFont();
    for (const TickLabel& label : labels)
        MGraphWidget::DrawTextAt(painter, label.origin, labelFont, label.text);
    for (const TickLabel& title : BottomTitle(graph, painter->device(), rect))
        MGraphWidget::DrawTextAt(painter, title.origin, titleFont, title.text);
}

void ValueAxisPainter::DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QRectF& range)
{
    // Ticks and labels get the same strip, and each applies the canvas's margin itself, so the
    // strip has to be passed without it.
    DrawLeft(graph, painter, rect, LeftTicks(graph, rect), LeftLabels(graph, painter->device(), rect, range));
}

void ValueAxisPainter::DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QRectF& range)
{
    DrawBottom(graph, painter, rect, BottomTicks(graph, rect), BottomLabels(graph, painter->device(), rect, range));
}
