#pragma once
// The item that paints a box plot layer's stamp at its time: the slices that fill the box, and
// the points of the values outside it; selected objects in the selection colours, on top.

#include "graphs/GraphLayerItem.h"

class BoxPlotLayer;

class BoxPlotItem : public GraphLayerItem
{
public:
    explicit BoxPlotItem(const BoxPlotLayer* layer);

    void BoundsChanged() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    const BoxPlotLayer* mLayer;
    QRectF mBounds;
};
