#pragma once
// The item that paints a polyline layer's shown polylines: every unselected polyline in the line
// colour and width, then the selected objects' polylines in the selection colour and width on top.
// The polylines of a time plot are mostly level or upright runs of pixels, and a hundred thousand
// of them cover the plot many times over: such runs are counted into running sums per row and
// column instead of being drawn pixel by pixel, and only slanted segments are stepped through.

#include "plots/GraphLayerItem.h"

class PolylineLayer;

class PolylineItem : public GraphLayerItem
{
public:
    explicit PolylineItem(const PolylineLayer* layer);

    void BoundsChanged() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void DrawUnselected(QImage& image, const QRect& area, const QTransform& toDevice) const override;
    void DrawSelected(QImage& image, const QRect& area, const QTransform& toDevice) const override;

private:
    void DrawLines(QImage& image, const QRect& area, const QTransform& toDevice, bool selectedOnly) const;

    const PolylineLayer* mLayer;
    QRectF mBounds;
    // The look the unselected picture was drawn in.
    QRgb mDrawnColor = 0;
    int mDrawnWidth = 0;
    // The size of the device painted on: a line at the plot's top or right edge maps to just
    // outside it and is drawn on its last pixel instead.
    QSize mDevice;
};
