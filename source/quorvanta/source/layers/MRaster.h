#pragma once
// The drawable object of a raster geography in the layer stack: one image of the cells in the
// layer's raster colours at a time, with a faded and a blue-tinted copy through which the selected
// cells and the neighbours of a selection are drawn. The image has the data source's display size,
// never larger than the grid. It answers spatial questions from its bounding box.

#include "Rect2D.h"
#include "layers/MObject.h"

#include <QObject>
#include <QPixmap>

class TreeObject;

class MRaster : public QObject, public MObject
{
    Q_OBJECT

public:
    // A view's pixels lie well inside this reach; a raster's rectangle past it (a world window far
    // narrower than the raster) would not fit the integers of a QRect.
    static constexpr double kPixelReach = double(1 << 24);

    MRaster(const Rect2D& bounds, int columns, int rows, int displayColumns, int displayRows, MAttributes* attributes,
            const TimeStamp& stamp);

    // Renders the three images for the time; false when rendering failed (the images stay).
    bool UpdateAttributes(const LayerLook& look, MAttributes* attributes, int realization, int objectId, qint64 time,
                          bool onlyIfShown) override;
    // The pixel rectangle from the north-west to the south-east corner.
    void TransformToView(const WorldToPixelMapping& mapping) override;
    void Draw(QPainter* painter) override;

    virtual double SqrDistance(const Rect2D& rect) const;
    virtual double SqrDistance(const TreeObject* other) const;
    virtual double SqrDistance(double x, double y) const;
    // Touching counts as overlapping.
    virtual bool OverlapsRect(const Rect2D& rect) const;
    virtual bool OverlapsCircle(double x, double y, double radius) const;
    virtual bool ContainedByCircle(double x, double y, double radius) const;

    const QPixmap& GetImage() const { return mImage; }
    const QPixmap& GetFadedImage() const { return mFadedImage; }
    const QPixmap& GetTintedImage() const { return mTintedImage; }
    int GetDisplayColumns() const { return mDisplayColumns; }
    int GetDisplayRows() const { return mDisplayRows; }

signals:
    void InitializeDrawingWidget(long rows);
    void UpdateDrawingWidget(long row);
    void DoneWithDrawingWidget();

private:
    bool ExistsAt(double time) const;
    void Render(const LayerLook& look);
    // Draws the image through the mask of the cells set in the attribute layer.
    void DrawMasked(QPainter* painter, const QPixmap& image, int attribute);

    int mColumns;
    int mRows;
    int mDisplayColumns;
    int mDisplayRows;
    MAttributes* mCellAttributes;
    QPixmap mImage;
    QPixmap mFadedImage;
    QPixmap mTintedImage;
};
