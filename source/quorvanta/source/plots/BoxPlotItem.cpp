/*
 * Paints the layer's current stamp in device pixels, into images supplied by the base class. paint
 * checks that there is something to show and hands over to PaintLayers; the two draw overrides
 * share DrawObjects, which differs between them in colours, marker size and the objects it skips.
 * DrawObjects does not test the stamp again, so it needs a current one. BoundsChanged has to
 * follow a change of the layer's data, as boundingRect only returns the stored rectangle.
 */
#include "plots/BoxPlotItem.h"

#include "plots/BoxPlotLayer.h"

#include <QPainter>

#include <climits>
#include <cmath>
#include <vector>

BoxPlotItem::BoxPlotItem(const BoxPlotLayer* layer) : mLayer(layer) { BoundsChanged(); }

void BoxPlotItem::BoundsChanged()
{
    // Qt needs this call before the rectangle changes, or its scene index keeps the old one.
    prepareGeometryChange();
    Invalidate();
    const Rect2D data = mLayer->GetBounds();
    // Written as a negation so that NaN bounds, as well as the inverted ones of a layer without
    // values, give an empty rectangle.
    if (!(data.ymax >= data.ymin)) {
        mBounds = QRectF();
        return;
    }
    // Markers are sized in pixels and can stick out of the data's range by an amount that depends
    // on the zoom, hence the wide margin. Data from 2 to 5 gives a reach of 30 and so y from -28
    // to 35; a single value still gets a reach of 10.
    const double reach = std::max(data.ymax - data.ymin, 1.0) * 10;
    mBounds = QRectF(QPointF(-10, data.ymin - reach), QPointF(10, data.ymax + reach));
}

QRectF BoxPlotItem::boundingRect() const { return mBounds; }

void BoxPlotItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const BoxPlotLayer::Stamp* stamp = mLayer->CurrentStamp();
    if (!stamp || stamp->values.empty() || !mLayer->IsVisible())
        return;
    // The larger marker size counts, as either kind may be drawn at the edge of the exposed area.
    PaintLayers(painter, option, stamp, std::max(mLayer->GetPointSize(), mLayer->GetSelectedPointSize()) + 2);
}

void BoxPlotItem::DrawUnselected(QImage& image, const QRect& area, const QTransform& toDevice) const
{
    DrawObjects(image, area, toDevice, false);
}

void BoxPlotItem::DrawSelected(QImage& image, const QRect& area, const QTransform& toDevice) const
{
    DrawObjects(image, area, toDevice, true);
}

// Sorts the objects into thin slices, tall slices and points, then draws them in that order, so
// that outlines lie over the plain rows and points over both. All coordinates are relative to the
// top left corner of area.
void BoxPlotItem::DrawObjects(QImage& image, const QRect& area, const QTransform& toDevice, bool selectedOnly) const
{
    const BoxPlotLayer::Stamp* stamp = mLayer->CurrentStamp();
    const QRgb fill = selectedOnly ? mLayer->GetSelectedFillColor().rgba() : mLayer->GetFill().rgba();
    const QRgb outline = selectedOnly ? mLayer->GetSelectedOutlineColor().rgba() : mLayer->GetOutline().rgba();
    const SelectionBytes selection(mLayer->GetAttributes());
    const auto deviceX = [&](double x) { return int(std::floor(toDevice.map(QPointF(x, 0)).x())) - area.left(); };
    // The plot only scales and moves: y maps on its own.
    const double sy = toDevice.m22(), dy = toDevice.dy() - area.top();
    // Without rotation or shear y does not depend on x, and one multiplication replaces the full
    // mapping for each value.
    const bool plain = toDevice.type() <= QTransform::TxScale;
    const auto deviceY = [&](double y) {
        return plain ? int(std::floor(sy * y + dy)) : int(std::floor(toDevice.map(QPointF(0, y)).y())) - area.top();
    };
    const int x0 = deviceX(-BoxPlotLayer::kHalfWidth), x1 = deviceX(BoxPlotLayer::kHalfWidth);
    // A transform that mirrors x would swap the two edges.
    const int left = std::min(x0, x1), right = std::max(x0, x1);
    const int centre = deviceX(0);
    const int height = area.height();
    const int size = selectedOnly ? mLayer->GetSelectedPointSize() : mLayer->GetPointSize();
    // Slices under three pixels tall only colour the rows they cover, as their outlines would merge
    // into one dark box; taller ones are drawn with their outlines.
    std::vector<uchar> rows(size_t(std::max(height, 0)), 0);
    std::vector<size_t> tall, points;
    for (size_t k = 0; k < stamp->values.size(); ++k) {
        if (selectedOnly && !selection.IsSelected(stamp->objects[k]))
            continue;
        if (!stamp->IsSlice(k)) {
            points.push_back(k);
            continue;
        }
        // World y grows upward, device y downward.
        const int top = deviceY(stamp->SliceHigh(k)), bottom = deviceY(stamp->SliceLow(k));
        // Both rows are inclusive: top 10 and bottom 12 make three rows, the least height at which
        // an outline leaves fill visible.
        if (bottom - top >= 2) {
            tall.push_back(k);
            continue;
        }
        // Clamped to the image, as the rows index the vector. Many slices falling on one row cost
        // a single box later.
        for (int y = std::max(top, 0); y <= std::min(bottom, height - 1); ++y)
            rows[size_t(y)] = 1;
    }
    for (int y = 0; y < height; ++y)
        if (rows[size_t(y)])
            DrawBox(image, left, y, right, y, fill, fill);
    for (size_t k : tall)
        DrawBox(image, left, deviceY(stamp->SliceHigh(k)), right, deviceY(stamp->SliceLow(k)), fill, outline);
    // Points keep the plain fill. Sorted values: a point on the row of the one before draws the
    // same marker.
    int last = INT_MIN;
    for (size_t k : points) {
        // With size 5 the marker runs from two pixels above the value's row to two below it.
        const int y = deviceY(stamp->values[k]) - size / 2;
        if (y == last)
            continue;
        last = y;
        const int x = centre - size / 2;
        DrawBox(image, x, y, x + size - 1, y + size - 1, mLayer->GetFill().rgba(), outline);
    }
}
