/*
 * Shows a raster as one image stretched over the item's bounds. UpdateAppearance does the
 * expensive work: BuildPixmap starts at the data source's display size, and RenderAt colours the
 * pixels from the layer's raster scheme and sets their alpha from the cells' states. After a mere
 * change of selection ApplyMasks rewrites the alpha values of the stored image instead. It
 * therefore has nothing to work on until UpdateAppearance has succeeded once.
 */
#include "layers/MGraphicsRaster.h"

#include "MRasterAttributes.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "layers/MGeoLayer.h"
#include "layers/RasterMask.h"
#include "layers/RasterSampling.h"
#include "schemes/MLayerColorScheme.h"
#include "velt_error.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <new>

namespace {

// A missing cell whose missing-value colour is invalid too: never marked.
constexpr QRgb kTransparentWhite = 0x00FFFFFF;

// The busy cursor while a pixmap is built.
class BusyCursor
{
public:
    BusyCursor()
    {
        // Override cursors form a stack, so what is put on here has to come off again, also when
        // building ends in an exception. Without an application object there is no cursor to set.
        if (qApp)
            QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~BusyCursor()
    {
        if (qApp)
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Selection outranks neighbourhood; a pixel in neither is opaque again.
int AlphaFor(bool selected, bool neighbour, int ownAlpha)
{
    // A cell that is both selected and a neighbour gets 128, not 64.
    if (selected)
        return MGraphicsRaster::kSelectedAlpha;
    if (neighbour)
        return MGraphicsRaster::kNeighbourAlpha;
    return ownAlpha;
}

} // namespace

MGraphicsRaster::MGraphicsRaster(const timeRange& range, MLayer* layer, const QRectF& bounds, int columns, int rows)
    : MGraphicsBase(range, layer, 0, bounds), QGraphicsPixmapItem(nullptr), mColumns(columns), mRows(rows)
{
    // The default mode derives the shape from the pixmap's mask; the rectangle needs no look at
    // the pixels, and transparent cells cut no holes into it.
    setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
}

QRectF MGraphicsRaster::boundingRect() const { return mBounds; }

void MGraphicsRaster::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Kept in real coordinates: a raster over geographic degrees spans only a few units.
    const QRectF target = mapFromScene(mBounds).boundingRect();
    const QPixmap image = pixmap();
    if (image.isNull())
        return;
    const QPaintDevice* device = painter->device();
    if (device && device->devType() == QInternal::Printer) {
        // Image row 0 is the raster's south edge. Other devices get the image as stored, while for
        // a printer the rows are reversed first.
        painter->drawPixmap(target, image.transformed(QTransform::fromScale(1.0, -1.0)), QRectF(image.rect()));
        return;
    }
    painter->drawPixmap(target, image, QRectF(image.rect()));
}

void MGraphicsRaster::Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    paint(painter, option, widget);
}

bool MGraphicsRaster::sceneEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        update();
    return QGraphicsPixmapItem::sceneEvent(event);
}

bool MGraphicsRaster::UpdateAppearance(MAttributes* attributes)
{
    auto* raster = dynamic_cast<MRasterAttributes*>(attributes);
    VELT_ASSERT_MSG(raster, "ratt");
    QImage image;
    const QPixmap built = BuildPixmap(raster, image);
    if (built.isNull())
        return false;
    // Image and pixmap are replaced together, after the build has succeeded, so ApplyMasks starts
    // from the pixels that are on show.
    mImage = image;
    setPixmap(built);
    setZValue(mLayer->GetZValue());
    return true;
}

QPixmap MGraphicsRaster::BuildPixmap(MRasterAttributes* attributes, QImage& image)
{
    BusyCursor busy;
    auto* geoLayer = dynamic_cast<MGeoLayer*>(mLayer);
    VELT_ASSERT_MSG(geoLayer, "geoLayer");
    auto* geography = dynamic_cast<MRasterData*>(geoLayer->GetGeoData());
    VELT_ASSERT_MSG(geography && geography->GetRasterDataSource(), "rData");
    unsigned width = 0;
    unsigned height = 0;
    geography->GetRasterDataSource()->GetDisplayDims(width, height);
    int w = int(width);
    int h = int(height);
    try {
        // A size that gives a null pixmap is halved on both sides: 1000 by 300 is followed by 500
        // by 150, and 250 by 75 is not tried because 75 is below kMinimumSide. The first size is
        // not held against the minimum, so a raster of 80 by 60 is still rendered once.
        while (w > 0 && h > 0) {
            const QPixmap built = RenderAt(attributes, w, h, image);
            if (!built.isNull())
                return built;
            w /= 2;
            h /= 2;
            if (w < kMinimumSide || h < kMinimumSide)
                break;
        }
    } catch (const std::bad_alloc&) {
    }
    return QPixmap();
}

// Null when the image or its pixmap cannot be had at this size.
QPixmap MGraphicsRaster::RenderAt(MRasterAttributes* attributes, int width, int height, QImage& image)
{
    image = QImage(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return QPixmap();
    // A new QImage holds undefined pixels; the fill makes those that the walk does not set
    // transparent.
    image.fill(kTransparentWhite);
    const MLayerColorScheme scheme = mLayer->GetRasterColorScheme();
    const QColor missing = mLayer->GetMissingRasterColor();
    const RasterMask selected(attributes, 1, mColumns, width, height);
    const RasterMask neighbours(attributes, 2, mColumns, width, height);
    // Grid row 0 lies north, at the largest y: the bottom image row, which the canvas's upward y
    // axis shows on top.
    RasterSampling(mColumns, mRows, width, height)
        .Walk([](int, double) {},
              [&](int x, int r, qint64 index) {
        QColor color;
        int brush = 0;
        int pen = 0;
        // A cell without a usable colour from the scheme takes the missing-value colour. When that
        // is invalid too the pixel keeps alpha 0, by which ApplyMasks knows to leave it alone.
        if (!scheme.GetColor(int(index), &color, &brush, &pen) || !color.isValid())
            color = missing;
        QRgb pixel = kTransparentWhite;
        if (color.isValid()) {
            pixel = color.rgba();
            pixel = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel),
                          AlphaFor(selected.IsSet(x, r), neighbours.IsSet(x, r), qAlpha(pixel)));
        }
        // With a height of 400, r 0 lands in image row 399 and r 399 in row 0.
        image.setPixel(x, height - 1 - r, pixel);
        });
    return QPixmap::fromImage(image);
}

void MGraphicsRaster::ApplyMasks(MAttributes* attributes)
{
    // The copy shares its pixels with mImage until the first setPixel detaches it, so mImage stays
    // as it was if the pixmap cannot be made.
    QImage image = mImage;
    if (image.isNull() || mRows <= 0)
        return;
    const int width = image.width();
    const int height = image.height();
    const RasterMask selected(attributes, 1, mColumns, width, height);
    const RasterMask neighbours(attributes, 2, mColumns, width, height);
    RasterSampling(mColumns, mRows, width, height)
        .Walk([](int, double) {},
              [&](int x, int r, qint64) {
        const int y = height - 1 - r;
        const QRgb pixel = image.pixel(x, y);
        // Missing cells without a colour stay transparent; every other cell regains
        // full colour when it is neither selected nor a neighbour any more.
        if (qAlpha(pixel) == 0)
            return;
        // The alpha comes from the masks and not from the pixel's present value, which may stem
        // from an earlier selection.
        const int alpha = AlphaFor(selected.IsSet(x, r), neighbours.IsSet(x, r), 255);
        image.setPixel(x, y, qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), alpha));
        });
    const QPixmap marked = QPixmap::fromImage(image);
    if (marked.isNull())
        return;
    mImage = image;
    setPixmap(marked);
}
