/*
 * Draws a grid of coloured cells and answers distance and overlap queries on its bounds.
 * UpdateAttributes renders three pixmaps of the display size: the plain colours, a faded copy and
 * a blue-tinted copy. TransformToView sets the pixel rectangle, and Draw stretches the plain image
 * over it, then lays the two copies on top through masks made from the cell attributes. Both the
 * pixmaps and the rectangle have to be in place before Draw shows the raster.
 */
#include "layers/MRaster.h"

#include "KRPolygon.h"
#include "MAttributes.h"
#include "TreeObject.h"
#include "layers/LayerLook.h"
#include "layers/RasterMask.h"
#include "layers/RasterSampling.h"
#include "layers/WorldToPixelMapping.h"
#include "schemes/MLayerColorScheme.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A cell without any colour is left transparent in the main image.
constexpr QRgb kTransparentWhite = 0x00FFFFFF;

// Zero inside the range, else the squared gap to the nearer edge: 12 against 0 to 10 gives 4.
double SqrDistanceInside(double value, double low, double high)
{
    const double nearest = std::clamp(value, low, high);
    return (value - nearest) * (value - nearest);
}

// The farther edge in one axis, the lower one on a tie.
double SqrDistanceToFarEdge(double value, double low, double high)
{
    const double far = std::abs(value - low) >= std::abs(value - high) ? low : high;
    return (value - far) * (value - far);
}

constexpr double kPixelReach = MRaster::kPixelReach;

bool WithinReach(const QRectF& rect)
{
    // Comparisons with NaN are false, so a rectangle with NaN edges goes to FillVisibleCells,
    // which returns on a size that is not finite.
    return std::abs(rect.left()) <= kPixelReach && std::abs(rect.right()) <= kPixelReach
           && std::abs(rect.top()) <= kPixelReach && std::abs(rect.bottom()) <= kPixelReach;
}

// The cells of the image that the painter's device shows, each filled in its colour: Qt's
// image scaling steps in 1/65536 of a pixel and cannot stretch one over this many.
void FillVisibleCells(QPainter* painter, const QRectF& rect, const QPixmap& image)
{
    if (!painter->device() || !(std::isfinite(rect.width()) && std::isfinite(rect.height())) || rect.width() <= 0
        || rect.height() <= 0)
        return;
    // The device area taken back to the painter's coordinates, the ones the raster's rectangle is
    // in.
    QRectF visible = painter->combinedTransform().inverted().mapRect(
        QRectF(0, 0, painter->device()->width(), painter->device()->height()));
    if (painter->hasClipping())
        visible &= painter->clipBoundingRect();
    const QRectF shown = rect & visible & QRectF(-kPixelReach, -kPixelReach, 2 * kPixelReach, 2 * kPixelReach);
    if (shown.isEmpty())
        return;
    const double cellWidth = rect.width() / image.width();
    const double cellHeight = rect.height() / image.height();
    const auto cell = [](double offset, double size, int count) {
        // Clamped while still a double, because converting one beyond the range of int is
        // undefined. An offset on the far edge, 100 with ten cells of 10, gives 10 and is brought
        // back to the last cell, 9.
        return int(std::clamp(std::floor(offset / size), 0.0, double(count - 1)));
    };
    const int c0 = cell(shown.left() - rect.left(), cellWidth, image.width());
    const int c1 = cell(shown.right() - rect.left(), cellWidth, image.width());
    const int r0 = cell(shown.top() - rect.top(), cellHeight, image.height());
    const int r1 = cell(shown.bottom() - rect.top(), cellHeight, image.height());
    // Only the visible cells are copied and converted, so colours are looked up relative to c0 and
    // r0. The two corner points are both included.
    const QImage cells = image.copy(QRect(QPoint(c0, r0), QPoint(c1, r1))).toImage();
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const QRectF area(rect.left() + c * cellWidth, rect.top() + r * cellHeight, cellWidth, cellHeight);
            painter->fillRect((area & shown).toRect(), cells.pixelColor(c - c0, r - r0));
        }
    }
}

void DrawOver(QPainter* painter, const QRectF& rect, const QPixmap& image)
{
    // The null test matters only for the second path, which divides by the image's width and
    // height.
    if (WithinReach(rect))
        painter->drawPixmap(rect.toRect(), image);
    else if (!image.isNull())
        FillVisibleCells(painter, rect, image);
}

} // namespace

MRaster::MRaster(const Rect2D& bounds, int columns, int rows, int displayColumns, int displayRows,
                 MAttributes* attributes, const TimeStamp& stamp)
    : QObject(nullptr), MObject(stamp), mColumns(columns), mRows(rows), mDisplayColumns(displayColumns),
      mDisplayRows(displayRows), mCellAttributes(attributes)
{
    // The base constructor sets only the time part of the box.
    mSpaceTimeBox.xmin = bounds.xmin;
    mSpaceTimeBox.xmax = bounds.xmax;
    mSpaceTimeBox.ymin = bounds.ymin;
    mSpaceTimeBox.ymax = bounds.ymax;
}

// With only the start included, a raster from 10 to 20 exists at 10 and at 19.5 but not at 20.
bool MRaster::ExistsAt(double time) const
{
    const RectInT& box = mSpaceTimeBox;
    if (time < box.tmin || time > box.tmax)
        return false;
    if (time == box.tmin && !box.StartIncluded())
        return false;
    if (time == box.tmax && !box.EndIncluded())
        return false;
    return true;
}

bool MRaster::UpdateAttributes(const LayerLook& look, MAttributes* attributes, int, int objectId, qint64 time,
                               bool onlyIfShown)
{
    const QList<bool> states = attributes ? attributes->GetObjectAttributes(unsigned(objectId)) : QList<bool>();
    const bool shown = look.mVisible && !states.isEmpty() && states[0];
    // A hidden raster keeps its earlier images and still reports success, which spares the
    // rendering.
    if (onlyIfShown && !shown)
        return true;
    if (!ExistsAt(double(time))) {
        // The display size, not the grid's: a large raster would need a huge blank image.
        QPixmap blank(std::max(mDisplayColumns, 1), std::max(mDisplayRows, 1));
        // A new QPixmap has undefined contents until it is filled. The minimum of 1 keeps it from
        // being null when a display size is zero.
        blank.fill(Qt::white);
        mImage = blank;
        return true;
    }
    try {
        Render(look);
    } catch (...) {
        // A failed allocation in Render ends here as false. The earlier pixmaps survive it, since
        // Render assigns them only after all cells are done.
        return false;
    }
    return true;
}

void MRaster::Render(const LayerLook& look)
{
    const MLayerColorScheme scheme = look.mRasterColorScheme ? *look.mRasterColorScheme : MLayerColorScheme();
    // Only kept with the object's attributes; the drawing does not read it.
    mAttributes.mFillColor = look.mSelectedRasterColor;
    emit InitializeDrawingWidget(mRows);
    QImage image(mDisplayColumns, mDisplayRows, QImage::Format_ARGB32);
    QImage faded(mDisplayColumns, mDisplayRows, QImage::Format_ARGB32);
    QImage tinted(mDisplayColumns, mDisplayRows, QImage::Format_ARGB32);
    // QImage reports a failed allocation, or a size of zero, as a null image; the exception
    // carries that to UpdateAttributes.
    if (image.isNull() || faded.isNull() || tinted.isNull())
        throw std::bad_alloc();
    image.fill(kTransparentWhite);
    faded.fill(Qt::white);
    tinted.fill(Qt::white);
    RasterSampling(mColumns, mRows, mDisplayColumns, mDisplayRows)
        .Walk([this](int, double row) { emit UpdateDrawingWidget(long(row)); },
              [&](int q, int r, qint64 index) {
        QColor color;
        int brush = 0;
        int pen = 0;
        // Cells without a valid scheme colour take the missing colour, which can itself be
        // invalid.
        if (!scheme.GetColor(int(index), &color, &brush, &pen) || !color.isValid())
            color = look.mMissingRasterColor;
        const QRgb argb = color.rgba();
        const int red = qRed(argb);
        const int green = qGreen(argb);
        const int blue = qBlue(argb);
        // An invalid QColor still returns opaque black from rgba(), so validity is tested again to
        // leave the cell transparent.
        image.setPixel(q, r, color.isValid() ? argb : kTransparentWhite);
        // Halving and adding 128 moves each channel halfway to white, and 255 stays 255: (200,
        // 100, 0) becomes (228, 178, 128).
        faded.setPixel(q, r, qRgb((red >> 1) + 128, (green >> 1) + 128, (blue >> 1) + 128));
        // Red and green are quartered, so they stay between 128 and 191 under full blue: (200,
        // 100, 0) becomes (178, 153, 255).
        tinted.setPixel(q, r, qRgb((red >> 2) + 128, (green >> 2) + 128, 255));
        });
    mImage = QPixmap::fromImage(image);
    mFadedImage = QPixmap::fromImage(faded);
    mTintedImage = QPixmap::fromImage(tinted);
    emit UpdateDrawingWidget(mRows);
    emit DoneWithDrawingWidget();
}

void MRaster::TransformToView(const WorldToPixelMapping& mapping)
{
    // Pixel y grows downward, so the top left corner comes from ymax and the bottom right from
    // ymin.
    const QPointF topLeft = mapping.Map(QPointF(mSpaceTimeBox.xmin, mSpaceTimeBox.ymax));
    const QPointF bottomRight = mapping.Map(QPointF(mSpaceTimeBox.xmax, mSpaceTimeBox.ymin));
    mRect = QRectF(topLeft, bottomRight);
}

void MRaster::Draw(QPainter* painter)
{
    DrawOver(painter, mRect, mImage);
    DrawMasked(painter, mFadedImage, 1);
    // Drawn last, so a cell in both masks shows the tint.
    DrawMasked(painter, mTintedImage, 2);
}

void MRaster::DrawMasked(QPainter* painter, const QPixmap& image, int attribute)
{
    const RasterMask mask(mCellAttributes, attribute, mColumns, mDisplayColumns, mDisplayRows);
    if (mask.IsEmpty() || image.isNull())
        return;
    // setMask needs a bitmap of the pixmap's own size, which is the display size and not the
    // grid's.
    const QBitmap bitmap = QBitmap::fromData(QSize(mDisplayColumns, mDisplayRows), mask.Bits(), QImage::Format_MonoLSB);
    if (bitmap.isNull())
        return;
    QPixmap masked = image;
    // Pixmaps share their data until written to, so the mask changes this copy and leaves the
    // member image whole.
    masked.setMask(bitmap);
    DrawOver(painter, mRect, masked);
}

double MRaster::SqrDistance(const Rect2D& rect) const
{
    const RectInT& b = mSpaceTimeBox;
    const KRPolygon corners(
        QVector<QPointF> { { b.xmin, b.ymin }, { b.xmax, b.ymin }, { b.xmax, b.ymax }, { b.xmin, b.ymax } });
    return corners.SqrDistance(rect);
}

// The other object does the measuring, as it knows its own shape; the raster is just its bounds.
double MRaster::SqrDistance(const TreeObject* other) const { return other->SqrDistance(GetBounds()); }

double MRaster::SqrDistance(double x, double y) const
{
    const RectInT& b = mSpaceTimeBox;
    return SqrDistanceInside(x, b.xmin, b.xmax) + SqrDistanceInside(y, b.ymin, b.ymax);
}

bool MRaster::OverlapsRect(const Rect2D& rect) const
{
    const RectInT& b = mSpaceTimeBox;
    // Rectangles that only touch along an edge count as overlapping.
    return !(b.xmax < rect.xmin || b.xmin > rect.xmax || b.ymax < rect.ymin || b.ymin > rect.ymax);
}

// Squares are compared, which avoids a root. The point (13, 14) is at 9 + 16 = 25 from a box of 0
// to 10 both ways, so a radius of 5 just overlaps.
bool MRaster::OverlapsCircle(double x, double y, double radius) const { return radius * radius >= SqrDistance(x, y); }

bool MRaster::ContainedByCircle(double x, double y, double radius) const
{
    const RectInT& b = mSpaceTimeBox;
    // The farthest corner has to be within the radius. From (4, 5) in a box of 0 to 10 both ways
    // that is 36 + 25 = 61, so radius 8 contains the box and 7 does not.
    return radius * radius >= SqrDistanceToFarEdge(x, b.xmin, b.xmax) + SqrDistanceToFarEdge(y, b.ymin, b.ymax);
}
