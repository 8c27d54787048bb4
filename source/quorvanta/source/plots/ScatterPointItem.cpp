#include "plots/ScatterPointItem.h"

#include "plots/ScatterPointLayer.h"

#include <QPainter>

#include <cmath>
#include <vector>

ScatterPointItem::ScatterPointItem(const ScatterPointLayer* layer) : mLayer(layer) { BoundsChanged(); }

void ScatterPointItem::BoundsChanged()
{
    prepareGeometryChange();
    Invalidate();
    mBounds = BoundsAround(mLayer->GetBounds());
}

QRectF ScatterPointItem::boundingRect() const { return mBounds; }

void ScatterPointItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const ScatterPointLayer::Stamp* stamp = mLayer->CurrentStamp();
    if (!stamp || stamp->objects.empty() || !mLayer->IsVisible())
        return;
    PaintLayers(painter, option, stamp, mLayer->LargestPointSize() + 2);
}

void ScatterPointItem::DrawUnselected(QImage& image, const QRect& area, const QTransform& toDevice) const
{
    DrawMarkers(image, area, toDevice, false);
}

// The larger selected markers cover the unselected ones drawn beneath them.
void ScatterPointItem::DrawSelected(QImage& image, const QRect& area, const QTransform& toDevice) const
{
    DrawMarkers(image, area, toDevice, true);
}

void ScatterPointItem::DrawMarkers(QImage& image, const QRect& area, const QTransform& toDevice,
                                   bool selectedOnly) const
{
    const ScatterPointLayer::Stamp* stamp = mLayer->CurrentStamp();
    // Selected points take the selection's fill, outline and size where the layer gives them; a
    // selected size of 0 keeps each point's own.
    const bool selectedFill = selectedOnly && mLayer->GetUseSelectedFillColor();
    const QRgb fill = selectedFill ? mLayer->GetSelectedFillColor().rgba() : mLayer->GetPointFill().rgba();
    const QRgb line = selectedOnly && mLayer->GetUseSelectedOutlineColor() ? mLayer->GetSelectedOutlineColor().rgba()
                                                                           : mLayer->GetPointOutline().rgba();
    const int side =
        selectedOnly && mLayer->GetSelectedPointSize() > 0 ? mLayer->GetSelectedPointSize() : mLayer->GetPointSize();
    const int symbol = mLayer->GetPointSymbol();
    // Points coloured or sized by a dataset differ from their neighbours: each is drawn.
    const bool byScheme = mLayer->LookFollowsSchemes();
    const SelectionBytes selection(mLayer->GetAttributes());
    const int width = area.width(), height = area.height();
    // A point on the pixel of an earlier point is left out: it would draw the same marker again,
    // and a million points cover a plot many times over.
    std::vector<uchar> marked(size_t(width) * size_t(height), 0);
    // A graph's view only scales and moves: the full transform is the exception.
    const bool plain = toDevice.type() <= QTransform::TxScale;
    const double sx = toDevice.m11(), sy = toDevice.m22();
    const double dx = toDevice.dx() - area.left(), dy = toDevice.dy() - area.top();
    for (size_t i = 0; i < stamp->objects.size(); ++i) {
        if (selectedOnly && !selection.IsSelected(stamp->objects[i]))
            continue;
        const QPointF p = plain ? QPointF(sx * stamp->x[i] + dx, sy * stamp->y[i] + dy)
                                : toDevice.map(QPointF(stamp->x[i], stamp->y[i])) - QPointF(area.topLeft());
        const int x = int(std::floor(p.x())), y = int(std::floor(p.y()));
        if (!byScheme && x >= 0 && y >= 0 && x < width && y < height) {
            uchar& at = marked[size_t(y) * size_t(width) + size_t(x)];
            if (at)
                continue;
            at = 1;
        }
        QRgb pointFill = fill;
        int pointSide = side;
        int pointSymbol = symbol;
        if (byScheme) {
            QRgb own = fill;
            int ownSide = side;
            mLayer->SchemeLookOf(stamp->objects[i], own, ownSide, pointSymbol);
            if (!selectedFill)
                pointFill = own;
            if (!selectedOnly || mLayer->GetSelectedPointSize() <= 0)
                pointSide = ownSide;
        }
        DrawMarker(image, x, y, pointSymbol, pointSide, pointFill, line);
    }
}

void ScatterPointItem::DrawMarker(QImage& image, int x, int y, int symbol, int side, QRgb fill, QRgb line) const
{
    constexpr int kFilledSquare = 3, kBorderlessSquare = 4;
    if (symbol == kFilledSquare || symbol == kBorderlessSquare) {
        const int left = x - side / 2, top = y - side / 2;
        DrawBox(image, left, top, left + side - 1, top + side - 1, fill, symbol == kFilledSquare ? line : fill);
        return;
    }
    mSprites.Draw(image, x, y, symbol, side, fill, line);
}
