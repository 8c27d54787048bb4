/*
 * Draws a vertical colour bar with the lowest class at the bottom, number labels to its right and
 * a sideways title at the right edge. Bar, Labels and Draw compute their places from the same
 * device and rectangle, so ticks and colours line up only when both are passed on unchanged. Font
 * sizes are measured on the device painted on, since they differ between a screen and a printer.
 */
#include "plots/CellColourLegend.h"

#include "plots/MGraphWidget.h"
#include "base/TickLabelSpacing.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

CellColourLegend::CellColourLegend(const QList<AttributeClass>& classes, const QString& title, const QFont& labelFont,
                                   const QFont& titleFont)
    : mClasses(classes), mTitle(title), mLabelFont(labelFont), mTitleFont(titleFont)
{
}

int CellColourLegend::Width(QPaintDevice* device) const
{
    if (mClasses.isEmpty())
        return 10;
    const QFontMetrics labels(mLabelFont, device);
    const QFontMetrics title(mTitleFont, device);
    // Room for the widest number the axis formatter writes.
    const int number = labels.horizontalAdvance(QStringLiteral("-8.8E-88"));
    // From left to right: margin, bar, tick, gap, number, gap and title. The title counts with its
    // height because it runs vertically.
    return 4 + kBarWidth + kTickLength + 2 + number + 4 + title.height() + 2;
}

QRect CellColourLegend::Bar(QPaintDevice* device, const QRectF& rect) const
{
    // Half a label's height is left free at both ends, so that the labels of the lowest and
    // highest bounds fit into the rectangle.
    const int half = QFontMetrics(mLabelFont, device).height() / 2 + 1;
    // A QRect made of two points includes both, hence the -1 for a width of exactly kBarWidth.
    return QRect(QPoint(int(rect.left()) + 4, int(rect.top()) + half),
                 QPoint(int(rect.left()) + 4 + kBarWidth - 1, int(rect.bottom()) - half));
}

// Spreads kPlaces labels over the class bounds, numbered from 0 at the bottom to count at the top,
// and lets TickLabelSpacing choose among them by their vertical extent.
QVector<CellColourLegend::Label> CellColourLegend::Labels(QPaintDevice* device, const QRectF& rect) const
{
    QVector<Label> labels;
    const int count = mClasses.size();
    if (count == 0)
        return labels;
    const QRect bar = Bar(device, rect);
    const QFontMetrics metrics(mLabelFont, device);
    int lastBound = -1;
    for (int place = 0; place < kPlaces; ++place) {
        const int bound = int(std::lround(double(place) * count / (kPlaces - 1)));
        // With few classes several places round to the same bound. Bounds never decrease, so
        // comparing with the last one is enough.
        if (bound == lastBound)
            continue;
        lastBound = bound;
        // Bound k is the lower end of class k; the topmost has no class above it and takes the
        // upper end of the last.
        const double value = bound < count ? mClasses.at(bound).minimum : mClasses.at(count - 1).maximum;
        // The height less one makes the topmost bound fall on the bar's first row. In a bar 101
        // pixels high with four classes, bound 1 lies 25 pixels above the bottom row.
        const int y = bar.bottom() - int(std::lround(double(bound) / count * (bar.height() - 1)));
        const QString text = MGraphWidget::FormatAxisNumber(value);
        const int x = bar.right() + 1 + kTickLength + 2;
        // Text is placed by its baseline, so it is lowered by about half the ascent to centre the
        // digits on the bound.
        const int baseline = y + metrics.ascent() / 2 - 1;
        const QRect box(QPoint(x, baseline - metrics.ascent()),
                        QPoint(x + metrics.horizontalAdvance(text), baseline + metrics.descent()));
        labels.append({ text, QPointF(x, baseline), box });
    }
    return TickLabelSpacing::Kept(labels, [](const Label& label) {
        return TickLabelSpacing::Span { label.box.top(), label.box.bottom() };
    });
}

void CellColourLegend::Draw(QPainter* painter, const QRectF& rect) const
{
    painter->save();
    painter->fillRect(rect, Qt::white);
    const int count = mClasses.size();
    if (count == 0) {
        // Balances the save above on the early way out.
        painter->restore();
        return;
    }
    const QRect bar = Bar(painter->device(), rect);
    for (int k = 0; k < count; ++k) {
        const int low = bar.bottom() - int(std::lround(double(k) / count * (bar.height() - 1)));
        const int high = bar.bottom() - int(std::lround(double(k + 1) / count * (bar.height() - 1)));
        // Neighbouring classes share the row of their common bound, and the later one paints over
        // it; this leaves no gap from rounding.
        painter->fillRect(QRect(QPoint(bar.left(), high), QPoint(bar.right(), low)), mClasses.at(k).color);
    }
    painter->setPen(QPen(Qt::black, 0));
    // drawRect's outline reaches one pixel further right and down than the rectangle given, so it
    // is shrunk to stay on the bar.
    painter->drawRect(bar.adjusted(0, 0, -1, -1));
    for (const Label& label : Labels(painter->device(), rect)) {
        const int y = label.box.center().y();
        painter->drawLine(bar.right() + 1, y, bar.right() + kTickLength, y);
        MGraphWidget::DrawTextAt(painter, label.origin, mLabelFont, label.text);
    }
    const QFontMetrics title(mTitleFont, painter->device());
    const int titleWidth = title.horizontalAdvance(mTitle);
    // The origin lies half the title's width below the middle, which centres text that runs upward
    // from it.
    MGraphWidget::DrawVerticalText(
        painter, QPointF(int(rect.right()) - title.descent() - 1, int(rect.top() + rect.height() / 2 + titleWidth / 2)),
        mTitleFont, mTitle);
    painter->restore();
}
