#include "graphs/ScatterPointItem.h"

#include "graphs/ScatterPointLayer.h"

#include <QPainter>

#include <cmath>
#include <vector>

ScatterPointItem::ScatterPointItem(const ScatterPointLayer* layer) : mLayer(layer) { BoundsChanged(); }

void ScatterPointItem::BoundsChanged()
{
    prepareGeometryChange();
    const Rect2D data = mLayer->GetBounds();
    if (!(data.xmax >= data.xmin && data.ymax >= data.ymin)) {
        mBounds = QRectF();
        return;
    }
    // Markers reach a few pixels past the points, however far the view zooms out.
    const double reach = std::max({ data.xmax - data.xmin, data.ymax - data.ymin, 1.0 }) * 10;
    mBounds = QRectF(QPointF(data.xmin - reach, data.ymin - reach), QPointF(data.xmax + reach, data.ymax + reach));
}

QRectF ScatterPointItem::boundingRect() const { return mBounds; }

void ScatterPointItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const ScatterPointLayer::Stamp* stamp = mLayer->CurrentStamp();
    if (!stamp || stamp->objects.empty() || !mLayer->IsVisible())
        return;
    const int size = mLayer->GetPointSize();
    const int selectedSize = mLayer->GetSelectedPointSize();
    QRect area;
    QImage image;
    if (!BeginImage(painter, option, boundingRect(), std::max(size, selectedSize) + 2, area, image))
        return;
    const QRgb fill = mLayer->GetPointFill().rgba();
    const QRgb outline = mLayer->GetPointOutline().rgba();
    const QRgb selectedOutline = mLayer->GetSelectedOutlineColor().rgba();
    const SelectionBytes selection(mLayer->GetAttributes());
    const int width = area.width(), height = area.height();
    // A point on the pixel of an earlier point in the same state is left out: it would draw the
    // same marker again, and a million points cover a plot many times over.
    std::vector<uchar> marked(size_t(width) * size_t(height), 0);
    const QTransform toDevice = painter->worldTransform();
    // A graph's view only scales and moves: the full transform is the exception.
    const bool plain = toDevice.type() <= QTransform::TxScale;
    const double sx = toDevice.m11(), sy = toDevice.m22();
    const double dx = toDevice.dx() - area.left(), dy = toDevice.dy() - area.top();
    const auto mark = [&](size_t i, uchar state, int side, QRgb line) {
        const QPointF p = plain ? QPointF(sx * stamp->x[i] + dx, sy * stamp->y[i] + dy)
                                : toDevice.map(QPointF(stamp->x[i], stamp->y[i])) - QPointF(area.topLeft());
        const int x = int(std::floor(p.x())), y = int(std::floor(p.y()));
        if (x >= 0 && y >= 0 && x < width && y < height) {
            uchar& at = marked[size_t(y) * size_t(width) + size_t(x)];
            if (at == state)
                return;
            at = state;
        }
        const int left = x - side / 2, top = y - side / 2;
        DrawBox(image, left, top, left + side - 1, top + side - 1, fill, line);
    };
    std::vector<size_t> selected;
    for (size_t i = 0; i < stamp->objects.size(); ++i) {
        if (selection.IsSelected(stamp->objects[i]))
            selected.push_back(i);
        else
            mark(i, 1, size, outline);
    }
    // Selected objects keep their fill and are drawn last, larger and outlined in the selection colour.
    for (size_t i : selected)
        mark(i, 2, selectedSize, selectedOutline);
    EndImage(painter, area, image);
}
