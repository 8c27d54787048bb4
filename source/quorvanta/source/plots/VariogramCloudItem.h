#pragma once
// The item that paints a variogram cloud layer: a point per pair at (distance, semivariance), the
// selected pairs on top in the selection colour; or, in histogram mode, the grid of cells in greys
// by their pair counts, the cells that hold a selected pair in the selection colour.

#include "plots/GraphLayerItem.h"

class MVariogramCloudLayer;

class VariogramCloudItem : public GraphLayerItem
{
public:
    explicit VariogramCloudItem(const MVariogramCloudLayer* layer);

    void BoundsChanged() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void DrawUnselected(QImage& image, const QRect& area, const QTransform& toDevice) const override;
    void DrawSelected(QImage& image, const QRect& area, const QTransform& toDevice) const override;

private:
    void DrawPoints(QImage& image, const QRect& area, const QTransform& toDevice, bool selectedOnly) const;
    void DrawCells(QImage& image, const QRect& area, const QTransform& toDevice, bool selectedOnly) const;

    const MVariogramCloudLayer* mLayer;
    QRectF mBounds;
};
