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
    return TickLabelSpacing::Kept(labels, [vertical](const ValueAxisPainter::TickLabel& label) {
        return vertical ? TickLabelSpacing::Span { label.box.top(), label.box.bottom() }
                        : TickLabelSpacing::Span { label.box.left(), label.box.right() };
    });
}

int TickCount(int count) { return std::max(2, count); }

// The part of a strip that runs along the world rectangle: a fitted canvas that keeps a margin
// free around its world rectangle has its ends that far in from its edges.
QRectF Along(const MGraphWidget& graph, const QRectF& rect, bool vertical)
{
    const int m = graph.GetLayerCanvas()->FittedMargin();
    return vertical ? rect.adjusted(0, m, 0, -m) : rect.adjusted(m, 0, -m, 0);
}

} // namespace

QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::LeftLabels(const MGraphWidget& graph, QPaintDevice* device,
                                                                  const QRectF& strip, const QRectF& world)
{
    const QRectF rect = Along(graph, strip, true);
    const int n = TickCount(graph.GetYTickCount());
    const int m = graph.GetTickLength();
    const QFontMetrics label(graph.GetLabelFont(), device);
    const double baseline = rect.right() - m - label.descent();
    QVector<TickLabel> labels;
    for (int g = 0; g < n; ++g) {
        const int y = int(rect.bottom() - 1 - g * (rect.height() - 1) / (n - 1));
        const QString text = MGraphWidget::FormatAxisNumber(world.y() + g * world.height() / (n - 1));
        const int width = label.boundingRect(text).width();
        const int start = g == 0 ? y : (g == n - 1 ? y + width : y + width / 2);
        const QRect box(QPoint(int(baseline) - label.ascent(), start - width),
                        QPoint(int(baseline) + label.descent(), start));
        labels.append({ text, QPointF(baseline, start), box });
    }
    return Spaced(labels, true);
}

QVector<ValueAxisPainter::TickLabel> ValueAxisPainter::BottomLabels(const MGraphWidget& graph, QPaintDevice* device,
                                                                    const QRectF& strip, const QRectF& world)
{
    const QRectF rect = Along(graph, strip, false);
    const int n = TickCount(graph.GetXTickCount());
    const int m = graph.GetTickLength();
    const double top = rect.top() - 1;
    const QFontMetrics label(graph.GetLabelFont(), device);
    QVector<TickLabel> labels;
    for (int i = 0; i < n; ++i) {
        const int x = int(rect.left() + i * (rect.width() - 1) / (n - 1));
        const QString text = MGraphWidget::FormatAxisNumber(world.x() + i * world.width() / (n - 1));
        const int width = label.boundingRect(text).width();
        const int left = i == 0 ? x : (i == n - 1 ? x - width : x - width / 2);
        const double baseline = top + m + label.ascent();
        const QRect box(QPoint(left, int(baseline) - label.ascent()), QPoint(left + width, int(baseline) + label.descent()));
        labels.append({ text, QPointF(left, baseline), box });
    }
    return Spaced(labels, false);
}

void ValueAxisPainter::DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect)
{
    DrawLeft(graph, painter, rect, graph.GetLayerCanvas()->GetWorldRect());
}

void ValueAxisPainter::DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect)
{
    DrawBottom(graph, painter, rect, graph.GetLayerCanvas()->GetWorldRect());
}

void ValueAxisPainter::DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect, const QRectF& range)
{
    painter->setRenderHint(QPainter::TextAntialiasing, true);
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
    for (const TickLabel& label : LeftLabels(graph, painter->device(), rect, range))
        MGraphWidget::DrawVerticalText(painter, label.origin, labelFont, label.text);
    if (graph.GetYAxisTitle().isEmpty())
        return;
    const QFontMetrics label(labelFont, painter->device());
    const QFontMetrics title(titleFont, painter->device());
    const int titleWidth = title.boundingRect(graph.GetYAxisTitle()).width();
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
    MGraphWidget::DrawTextAt(
        painter, QPointF(rect.left() + rect.width() / 2 - titleWidth / 2, top + m + label.height() + title.height()),
        titleFont, graph.GetXAxisTitle());
}
