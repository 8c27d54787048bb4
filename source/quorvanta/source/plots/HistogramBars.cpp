/*
 * Draws and picks the bars of a histogram in scene units, where y is a number of objects. BarRect
 * gives the geometry that both paint and BinsMeeting use, so a bar is picked where it is drawn.
 * The offsets supply each bin's count, and the selected counts split a bar into two colours.
 */
#include "plots/HistogramBars.h"

#include "layers/MLayer.h"

#include <QMutexLocker>
#include <QPainter>

#include <algorithm>
#include <cmath>

const QColor HistogramBars::kFill(150, 150, 150, 255);

namespace {

// Runs while the base class is being constructed, before mBins is set, so it works from the
// arguments alone. Neighbouring offsets differ by a bin's count: 0, 3, 10 mean counts 3 and 7, so
// the highest is 7.
QRectF BoundsOf(const HistogramBins& bins, double top, const QVector<int>& offsets)
{
    int highest = 0;
    for (int b = 0; b < bins.count; ++b)
        highest = std::max(highest, offsets[b + 1] - offsets[b]);
    const double left = bins.lower - bins.width / 2;
    const double right = bins.upper + bins.width / 2;
    return QRectF(QPointF(left, -top / 2), QPointF(right, highest));
}

} // namespace

HistogramBars::HistogramBars(const timeRange& range, MLayer* layer, int stamp, const HistogramBins& bins, double top,
                             const QVector<int>& offsets, const QVector<int>& ids)
    : BinnedItem(range, layer, stamp, BoundsOf(bins, top, offsets), offsets, ids), mBins(bins), mTop(top)
{
}

// With lower 0, width 10 and three bins, the bars span -5 to 10, 10 to 20 and 20 to 35. The
// rectangle's top() is the foot and its bottom() the count, as y grows with the count.
QRectF HistogramBars::BarRect(int bin) const
{
    const double w = mBins.width;
    const double left = bin == 0 ? mBins.lower - w / 2 : mBins.Break(bin);
    const double right = mBins.Break(bin + 1) + (bin == mBins.count - 1 ? w / 2 : 0);
    return QRectF(QPointF(left, -mTop / 2), QPointF(right, Count(bin)));
}

QVector<int> HistogramBars::BinsMeeting(const QRectF& rect) const
{
    QVector<int> bins;
    const QRectF r = rect.normalized();
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (!(mBins.width > 0) || std::isnan(r.left()) || std::isnan(r.right()))
        return bins;
    // The bins whose columns the rectangle's x span reaches, then those whose bar it meets; clamped
    // before they become ints, since an edge far out of a narrow range lies more bins away than an
    // int counts.
    const double lastBin = mBins.count - 1;
    // With lower 0 and width 10, a left edge at -3 gives -1, clamped to bin 0, whose bar reaches
    // out to -5. A rectangle beyond all bars is clamped to an outer bin too, and the bar test
    // below drops it.
    const int first = int(std::clamp(std::floor((r.left() - mBins.lower) / mBins.width), 0.0, lastBin));
    const int last = int(std::clamp(std::floor((r.right() - mBins.lower) / mBins.width), 0.0, lastBin));
    for (int b = first; b <= last; ++b) {
        const QRectF bar = BarRect(b);
        // Closed on both sides, as Qt's intersection of bounding rectangles.
        if (bar.left() <= r.right() && r.left() <= bar.right() && bar.top() <= r.bottom() && r.top() <= bar.bottom())
            bins.append(b);
    }
    return bins;
}

void HistogramBars::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QMutexLocker lock(&mMutex);
    const QColor selection = mLayer ? mLayer->GetSelectedFillColor() : QColor(Qt::yellow);
    QPen outline(Qt::black, 0, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    outline.setCosmetic(true);
    QPen selectedOutline(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    selectedOutline.setCosmetic(true);
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (int b = 0; b < mBins.count; ++b) {
        const QRectF bar = BarRect(b);
        const int selected = std::min(mSelected[b], Count(b));
        // Unselected part above the selected one, the whole bar when none is selected.
        const QRectF rest = selected > 0 ? QRectF(QPointF(bar.left(), selected), bar.bottomRight()) : bar;
        painter->setPen(Qt::NoPen);
        painter->setBrush(kFill);
        painter->drawRect(rest);
        if (selected > 0) {
            painter->setPen(selectedOutline);
            painter->setBrush(selection);
            painter->drawRect(QRectF(QPointF(bar.left(), 0), QPointF(bar.right(), selected)));
        }
        // The outline comes last so that neither fill covers it.
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bar);
    }
}
