#pragma once
// The item of one raster geography on a map canvas: a pixmap of the cells in the layer's raster
// colours, stretched over the raster's extent. Selected cells are drawn half transparent and the
// neighbours of a selection a quarter opaque, so the background shows through them. Rasters larger
// than the data source's display size are shown at that size.

#include "layers/MGraphicsBase.h"

#include <QGraphicsPixmapItem>
#include <QImage>
#include <QPixmap>

class MRasterAttributes;

class MGraphicsRaster : public MGraphicsBase, public QGraphicsPixmapItem
{
public:
    MGraphicsRaster(const timeRange& range, MLayer* layer, const QRectF& bounds, int columns, int rows);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QGraphicsItem* AsGraphicsItem() override { return this; }

    // Rebuilds the pixmap for the layer's schemes and the cells' states; false, keeping the old
    // pixmap, when no image could be had.
    bool UpdateAppearance(MAttributes* attributes) override;
    // Marks the current pixmap anew for the cells' states after a change of selection.
    void ApplyMasks(MAttributes* attributes);

    static constexpr int kSelectedAlpha = 128;
    static constexpr int kNeighbourAlpha = 64;
    // An image side is not halved below this size when memory is short.
    static constexpr int kMinimumSide = 100;

protected:
    bool sceneEvent(QEvent* event) override;

private:
    // The pixmap with the image it was made from; null when no size down to the minimum worked.
    QPixmap BuildPixmap(MRasterAttributes* attributes, QImage& image);
    QPixmap RenderAt(MRasterAttributes* attributes, int width, int height, QImage& image);

    int mColumns;
    int mRows;
    // The shown pixmap's pixels unpremultiplied, so that marking changes only the alpha values and
    // unmarking gives the colours back exactly.
    QImage mImage;
};
