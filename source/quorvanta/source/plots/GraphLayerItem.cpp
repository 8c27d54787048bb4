/*
 * Builds a layer's picture in an image and puts it on the device in one draw call. PaintLayers
 * drives it: BeginImage finds the visible area, the subclass's DrawUnselected refills the kept
 * picture when the version, stamp, area or transform differs, DrawSelected paints over a copy, and
 * EndImage shows the result. DrawBox writes pixels directly for marks, and SelectionBytes answers
 * whether an object is selected.
 */
#include "plots/GraphLayerItem.h"

#include "MAttributes.h"
#include "MRasterAttributes.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace {

constexpr int kSelectedState = 1;

void FillRows(QImage& image, int left, int right, int top, int bottom, QRgb color)
{
    const int x0 = std::max(left, 0), x1 = std::min(right, image.width() - 1);
    const int y0 = std::max(top, 0), y1 = std::min(bottom, image.height() - 1);
    // The x0 <= x1 test keeps std::fill from a reversed range when the box lies beside the image:
    // left 120 in an image 100 wide gives x0 = 120 and x1 = 99.
    for (int y = y0; y <= y1 && x0 <= x1; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + x0, line + x1 + 1, color);
    }
}

} // namespace

bool GraphLayerItem::BeginImage(QPainter* painter, const QStyleOptionGraphicsItem* option, const QRectF& bounds,
                                int margin, QRect& area, QImage& image)
{
    const QTransform toDevice = painter->worldTransform();
    const QRect device(0, 0, painter->device()->width(), painter->device()->height());
    const QRectF exposed = option ? option->exposedRect : bounds;
    // Cut to the device before rounding to pixels: the bounds reach ten times the data's size
    // beyond it, which a view stretched along one axis maps past the range of int.
    const QRectF shown = toDevice.mapRect(exposed).adjusted(-margin, -margin, margin, margin) & QRectF(device);
    area = shown.toAlignedRect() & device;
    if (area.isEmpty())
        return false;
    image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are undefined; transparent ones let what lies beneath show between the
    // objects.
    image.fill(Qt::transparent);
    return true;
}

void GraphLayerItem::PaintLayers(QPainter* painter, const QStyleOptionGraphicsItem* option, const void* stamp,
                                 int margin)
{
    QRect area;
    QImage image;
    if (!BeginImage(painter, option, boundingRect(), margin, area, image))
        return;
    const QTransform toDevice = painter->worldTransform();
    // mDrawnVersion starts at the largest value and mVersion at 0, so the first paint draws. The
    // selection is not compared, since DrawSelected works on the copy below.
    if (mDrawnVersion != mVersion || mStamp != stamp || mArea != area || mTransform != toDevice) {
        DrawUnselected(image, area, toDevice);
        mUnselected = image;
        mArea = area;
        mTransform = toDevice;
        mStamp = stamp;
        mDrawnVersion = mVersion;
    }
    image = mUnselected.copy();
    DrawSelected(image, area, toDevice);
    EndImage(painter, area, image);
}

QRectF GraphLayerItem::BoundsAround(const Rect2D& data)
{
    // Negated so that NaN bounds also give an empty rectangle.
    if (!(data.xmax >= data.xmin && data.ymax >= data.ymin))
        return QRectF();
    // The larger extent sets the reach on both axes: data 5 wide and 2 high reaches 50 each way, a
    // single point 10.
    const double reach = std::max({ data.xmax - data.xmin, data.ymax - data.ymin, 1.0 }) * 10;
    return QRectF(QPointF(data.xmin - reach, data.ymin - reach), QPointF(data.xmax + reach, data.ymax + reach));
}

void GraphLayerItem::EndImage(QPainter* painter, const QRect& area, const QImage& image)
{
    painter->save();
    // The area is already in device pixels, so the item's transform must not apply again.
    painter->setWorldTransform(QTransform());
    painter->drawImage(area.topLeft(), image);
    painter->restore();
}

void GraphLayerItem::DrawBox(QImage& image, int left, int top, int right, int bottom, QRgb fill, QRgb outline)
{
    if (left >= 0 && top >= 0 && right < image.width() && bottom < image.height() && right > left && bottom > top) {
        // Wholly inside, the usual case: no clipping per row.
        const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
        QRgb* row = reinterpret_cast<QRgb*>(image.bits()) + qsizetype(top) * stride;
        std::fill(row + left, row + right + 1, outline);
        for (int y = top + 1; y < bottom; ++y) {
            row += stride;
            row[left] = outline;
            std::fill(row + left + 1, row + right, fill);
            row[right] = outline;
        }
        row += stride;
        std::fill(row + left, row + right + 1, outline);
        return;
    }
    FillRows(image, left, right, top, bottom, outline);
    // The corners are inclusive: columns 5 to 6 are all outline, while 5 to 7 leave column 6 for
    // the fill.
    if (right - left >= 2 && bottom - top >= 2)
        FillRows(image, left + 1, right - 1, top + 1, bottom - 1, fill);
}

SelectionBytes::SelectionBytes(MAttributes* attributes) : mAttributes(attributes)
{
    // Object layers keep a byte per object; a raster's cells are bits, read one by one.
    if (attributes && !dynamic_cast<MRasterAttributes*>(attributes)) {
        mBytes = attributes->GetAttributeVector(kSelectedState);
        // A negative size would turn into a huge unsigned count and defeat the range test in
        // IsSelected.
        mCount = mBytes ? unsigned(std::max(attributes->GetSize(), 0)) : 0;
    }
}

bool SelectionBytes::IsSelectedBit(int object) const
{
    return mAttributes && mAttributes->GetAttribute(kSelectedState, unsigned(object));
}
