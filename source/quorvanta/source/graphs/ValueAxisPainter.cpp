#include "graphs/ValueAxisPainter.h"

#include "graphs/MGraphWidget.h"
#include "map/MGeoLayerCanvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

void ValueAxisPainter::DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect)
{
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->fillRect(rect, QColor(255, 255, 255));
    painter->setPen(QPen(Qt::black, 1));
    const int n = std::max(2, graph.GetYTickCount());
    const int m = graph.GetTickLength();
    const QRectF world = graph.GetLayerCanvas()->GetWorldRect();
    const QFont labelFont = graph.GetLabelFont(), titleFont = graph.GetTitleFont();
    const QFontMetrics label(labelFont, painter->device());
    const QFontMetrics title(titleFont, painter->device());
    const double right = rect.right();
    for (int g = 0; g < n; ++g) {
        const int y = int(rect.bottom() - 1 - g * (rect.height() - 1) / (n - 1));
        painter->drawLine(QPointF(right, y), QPointF(right - m, y));
        const QString text = MGraphWidget::FormatAxisNumber(world.y() + g * world.height() / (n - 1));
        const int width = label.boundingRect(text).width();
        const double start = g == 0 ? y : (g == n - 1 ? y + width : y + width / 2);
        MGraphWidget::DrawVerticalText(painter, QPointF(right - m - label.descent(), start), labelFont, text);
    }
    const int titleWidth = title.boundingRect(graph.GetYAxisTitle()).width();
    MGraphWidget::DrawVerticalText(painter,
                                   QPointF(right - m - label.height() - title.height() / 2,
                                           rect.top() + rect.height() / 2 + titleWidth / 2),
                                   titleFont, graph.GetYAxisTitle());
}

void ValueAxisPainter::DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect)
{
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->fillRect(rect, QColor(255, 255, 255));
    painter->setPen(QPen(Qt::black, 1));
    const int n = std::max(2, graph.GetXTickCount());
    const int m = graph.GetTickLength();
    const double top = rect.top() - 1;
    const QRectF world = graph.GetLayerCanvas()->GetWorldRect();
    const QFont labelFont = graph.GetLabelFont(), titleFont = graph.GetTitleFont();
    const QFontMetrics label(labelFont, painter->device());
    const QFontMetrics title(titleFont, painter->device());
    for (int i = 0; i < n; ++i) {
        const int x = int(rect.left() + i * (rect.width() - 1) / (n - 1));
        painter->drawLine(QPointF(x, top), QPointF(x, top + m));
        const QString text = MGraphWidget::FormatAxisNumber(world.x() + i * world.width() / (n - 1));
        const int width = label.boundingRect(text).width();
        const int left = i == 0 ? x : (i == n - 1 ? x - width : x - width / 2);
        MGraphWidget::DrawTextAt(painter, QPointF(left, top + m + label.ascent()), labelFont, text);
    }
    const int titleWidth = title.boundingRect(graph.GetXAxisTitle()).width();
    MGraphWidget::DrawTextAt(
        painter, QPointF(rect.left() + rect.width() / 2 - titleWidth / 2, top + m + label.height() + title.height()),
        titleFont, graph.GetXAxisTitle());
}
