#pragma once
// The item that paints a box plot layer's stamp at its time: the slices that fill the box, and
// the points of the values outside it; selected objects in the selection colours, on top.

#include "plots/GraphLayerItem.h"

class BoxPlotLayer;

class BoxPlotItem : public GraphLayerItem
{
public:
    explicit BoxPlotItem(const BoxPlotLayer* layer);

    void BoundsChanged() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void DrawUnselected(QImage& image, const QRect& area, const QTransform& toDevice) const override;
    void DrawSelected(QImage& image, const QRect& area, const QTransform& toDevice) const override;

private:
    // Draws the slices and points, all of them in the plain look or the selected ones in the
    // selection's.
    void DrawObjects(QImage& image, const QRect& area, const QTransform& toDevice, bool selectedOnly) const;

    const BoxPlotLayer* mLayer;
    QRectF mBounds;
};
