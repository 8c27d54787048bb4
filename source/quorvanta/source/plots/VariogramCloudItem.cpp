/*
 * Paints the pairs of a variogram cloud layer into an image, either as square points or as a grid
 * of grey cells. The layer owns the data and the display settings, and the item reads them afresh
 * on each paint, caching only its bounding rectangle, which BoundsChanged must refresh when the
 * layer's bounds change. The two drawing overrides differ only in the flag they hand on: the
 * unselected pass draws every point or filled cell, and the selected pass repeats just the
 * selected ones in the highlight colour, so it has to come second.
 */
#include "plots/VariogramCloudItem.h"

#include "plots/MVariogramCloudLayer.h"

#include <QPainter>

#include <cmath>

VariogramCloudItem::VariogramCloudItem(const MVariogramCloudLayer* layer) : mLayer(layer) { BoundsChanged(); }

void VariogramCloudItem::BoundsChanged()
{
    // Qt has to hear of the change before boundingRect() returns something new, or the scene keeps
    // indexing the item by its old rectangle.
    prepareGeometryChange();
    Invalidate();
    const Rect2D world = mLayer->GetBounds();
    // Points reach a few pixels past the world, however far the view zooms out.
    const double reach = std::max({ world.xmax - world.xmin, world.ymax - world.ymin, 1.0 }) * 10;
    // For a world of 0 to 5 by 0 to 2 the reach is 50, which gives -50 to 55 across and -50 to 52
    // up. The floor of 1.0 keeps a world of no extent from yielding an empty rectangle.
    mBounds = QRectF(QPointF(world.xmin - reach, world.ymin - reach), QPointF(world.xmax + reach, world.ymax + reach));
}

QRectF VariogramCloudItem::boundingRect() const { return mBounds; }

void VariogramCloudItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (mLayer->GetPairs().empty() || !mLayer->IsVisible())
        return;
    // The margin follows the larger of the two point sizes, so that it suits both the plain and
    // the selected points.
    PaintLayers(painter, option, mLayer, std::max(mLayer->mPointSize, mLayer->GetSelectedPointSize()) + 2);
}

void VariogramCloudItem::DrawUnselected(QImage& image, const QRect& area, const QTransform& toDevice) const
{
    if (mLayer->mShowHistogram)
        DrawCells(image, area, toDevice, false);
    else
        DrawPoints(image, area, toDevice, false);
}

void VariogramCloudItem::DrawSelected(QImage& image, const QRect& area, const QTransform& toDevice) const
{
    if (mLayer->mShowHistogram)
        DrawCells(image, area, toDevice, true);
    else
        DrawPoints(image, area, toDevice, true);
}

void VariogramCloudItem::DrawPoints(QImage& image, const QRect& area, const QTransform& toDevice,
                                    bool selectedOnly) const
{
    const std::vector<VariogramCloudPair>& pairs = mLayer->GetPairs();
    const QRgb color = selectedOnly ? mLayer->GetSelectedFillColor().rgba() : qRgba(0, 0, 0, 255);
    const int side = std::max(1, selectedOnly ? mLayer->GetSelectedPointSize() : mLayer->mPointSize);
    // toDevice yields device coordinates while the image starts at the area's corner: a point at
    // (105.7, 40.2) with the area at (100, 30) lands on pixel (5, 10).
    const QPointF offset(area.topLeft());
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (selectedOnly && !mLayer->IsPairSelected(int(i)))
            continue;
        const QPointF p = toDevice.map(QPointF(pairs[i].distance, pairs[i].semivariance)) - offset;
        const int x = int(std::floor(p.x())), y = int(std::floor(p.y()));
        // The box has exactly side pixels each way, as its last pixel is included. With x = 10,
        // side 3 covers 9 to 11; side 4 covers 8 to 11, the extra pixel falling on the left and
        // top.
        const int left = x - side / 2, top = y - side / 2;
        DrawBox(image, left, top, left + side - 1, top + side - 1, color, color);
    }
}

void VariogramCloudItem::DrawCells(QImage& image, const QRect& area, const QTransform& toDevice,
                                   bool selectedOnly) const
{
    const Rect2D world = mLayer->GetBounds();
    const QRgb highlight = mLayer->GetSelectedFillColor().rgba();
    const QPointF offset(area.topLeft());
    for (int row = 0; row < mLayer->mRows; ++row)
        for (int column = 0; column < mLayer->mDivisions; ++column) {
            const bool selected = mLayer->IsCellSelected(column, row);
            if (selectedOnly && !selected)
                continue;
            const int count = mLayer->CellCount(column, row);
            // Empty cells are left unpainted in the grey pass, so the background shows through.
            // The selected pass goes by the selection alone.
            if (!selectedOnly && count == 0)
                continue;
            const QRectF cell(world.xmin + column * mLayer->mCellWidth, world.ymin + row * mLayer->mCellHeight,
                              mLayer->mCellWidth, mLayer->mCellHeight);
            // mapRect returns a normalised rectangle even when the transform flips the y axis, so
            // top stays above bottom in the pixel sums below.
            const QRectF device = toDevice.mapRect(cell).translated(-offset);
            const int grey = MVariogramCloudLayer::CellGrey(count, mLayer->mMaxBinCount);
            const QRgb color = selectedOnly ? highlight : qRgba(grey, grey, grey, 255);
            // Neighbouring cells share their edges: each fills up to the next one's start.
            const int left = int(std::floor(device.left())), top = int(std::floor(device.top()));
            const int right = int(std::floor(device.right())) - 1, bottom = int(std::floor(device.bottom())) - 1;
            // A cell from 10.4 to 13.7 fills pixels 10 to 12 and its neighbour starts at 13. One
            // narrower than a pixel may get a right end before its left, so max keeps it at least
            // one pixel wide and high.
            DrawBox(image, left, top, std::max(left, right), std::max(top, bottom), color, color);
        }
}
