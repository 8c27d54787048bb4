/*
 * Keeps the stamps of a box plot and answers which objects lie at a point or in a rectangle, by
 * binary search in the sorted values of the current stamp. SetStamps takes the data over and
 * refreshes the bounds before StampsChanged passes the change on. The picking methods and
 * ShownRect index mStamps with mCurrent directly, so they need a current stamp; CurrentStamp is
 * the one that allows for none. A slice has a neighbour on both sides, since a value strictly
 * between the quartiles of its own stamp is neither its smallest nor its largest.
 */
#include "plots/BoxPlotLayer.h"

#include "plots/BoxPlotItem.h"
#include "plots/GraphLayerItem.h"

#include <algorithm>

BoxPlotLayer::BoxPlotLayer(MGeoData* geography) : GraphItemLayer(geography) { SetItem(new BoxPlotItem(this)); }

BoxPlotLayer::~BoxPlotLayer() = default;

void BoxPlotLayer::SetStamps(std::vector<Stamp> stamps)
{
    mStamps = std::move(stamps);
    // Starts inverted, so that the first value sets both ends; with no values at all it stays
    // inverted, which the item reads as empty.
    mDataBounds = Rect2D { -kHalfWidth, kHalfWidth, HUGE_VAL, -HUGE_VAL };
    for (const Stamp& stamp : mStamps)
        if (!stamp.values.empty()) {
            // Ascending order makes the first and last values the extremes.
            mDataBounds.ymin = std::min(mDataBounds.ymin, stamp.values.front());
            mDataBounds.ymax = std::max(mDataBounds.ymax, stamp.values.back());
        }
    StampsChanged();
}

const BoxPlotLayer::Stamp* BoxPlotLayer::CurrentStamp() const
{
    return mCurrent >= 0 ? &mStamps[size_t(mCurrent)] : nullptr;
}

QSet<unsigned> BoxPlotLayer::ObjectsInRect(const QRectF& area, const QSizeF& reach) const
{
    QSet<unsigned> ids;
    const Stamp& stamp = mStamps[size_t(mCurrent)];
    const auto& values = stamp.values;
    // Slices are tested against the box's width in world units, points against the axis at x = 0
    // widened by a marker's reach.
    const bool meetsBox = area.left() <= kHalfWidth && area.right() >= -kHalfWidth;
    const bool meetsAxis = area.left() - reach.width() <= 0 && area.right() + reach.width() >= 0;
    if (values.empty() || (!meetsBox && !meetsAxis))
        return ids;
    // Only values within a marker's reach of the band, or their neighbours, whose slices reach
    // to them, can meet it.
    const double low = area.top() - reach.height(), high = area.bottom() + reach.height();
    size_t first = size_t(std::lower_bound(values.begin(), values.end(), low) - values.begin());
    size_t last = size_t(std::upper_bound(values.begin(), values.end(), high) - values.begin());
    // With values 1, 4, 10 the slice of 4 runs from 2.5 to 7. A band from 5 to 6 contains no
    // value, and both searches give position 2; taking one more on each side brings the 4 in.
    first = first > 0 ? first - 1 : 0;
    last = std::min(last + 1, values.size());
    for (size_t k = first; k < last; ++k) {
        if (stamp.IsSlice(k)) {
            // QRectF's top is its smaller y, which is the lower end in world coordinates.
            if (meetsBox && stamp.SliceHigh(k) >= area.top() && stamp.SliceLow(k) <= area.bottom())
                ids.insert(unsigned(stamp.objects[k]));
        } else if (meetsAxis && values[k] >= low && values[k] <= high) {
            ids.insert(unsigned(stamp.objects[k]));
        }
    }
    return ids;
}

// Returns the object under the point, or -1. A slice that contains the point wins at once, even
// over a point value already found within reach.
int BoxPlotLayer::ObjectAt(const QPointF& point, const QSizeF& reach) const
{
    const Stamp& stamp = mStamps[size_t(mCurrent)];
    const auto& values = stamp.values;
    const double y = point.y();
    const bool onBox = std::abs(point.x()) <= kHalfWidth;
    const bool onAxis = std::abs(point.x()) <= reach.width();
    // The slices under the point lie next to where its value would stand; of the points within
    // reach, the nearest.
    const size_t at = size_t(std::lower_bound(values.begin(), values.end(), y) - values.begin());
    int best = -1;
    double bestDistance = 0;
    // The positions are unsigned, so the lower end is tested before subtracting. For values 1, 4,
    // 10 and y = 6, at is 2 and positions 0 to 2 are tried; the slice of 4, up to 7, is the hit.
    const size_t from = at > 1 ? at - 2 : 0, to = std::min(at + 2, values.size());
    for (size_t k = from; k < to; ++k) {
        if (stamp.IsSlice(k)) {
            if (onBox && y >= stamp.SliceLow(k) && y <= stamp.SliceHigh(k))
                return stamp.objects[k];
        } else if (onAxis && std::abs(values[k] - y) <= reach.height()) {
            const double distance = std::abs(values[k] - y);
            // At equal distance the earlier position stays.
            if (best < 0 || distance < bestDistance) {
                best = int(k);
                bestDistance = distance;
            }
        }
    }
    return best >= 0 ? stamp.objects[size_t(best)] : -1;
}

QRectF BoxPlotLayer::ShownRect(size_t k) const
{
    const Stamp& stamp = mStamps[size_t(mCurrent)];
    // A point has no extent in world units, so its rectangle is empty and sits on the axis.
    return stamp.IsSlice(k) ? QRectF(QPointF(-kHalfWidth, stamp.SliceLow(k)), QPointF(kHalfWidth, stamp.SliceHigh(k)))
                            : QRectF(0, stamp.values[k], 0, 0);
}
