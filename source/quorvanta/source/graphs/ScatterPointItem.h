#pragma once
// The item that paints a scatterplot layer's points of the shown stamp: a square marker per
// point, the selected objects' markers larger, outlined in the selection colour and on top.

#include "graphs/GraphLayerItem.h"

class ScatterPointLayer;

class ScatterPointItem : public GraphLayerItem
{
public:
    explicit ScatterPointItem(const ScatterPointLayer* layer);

    void BoundsChanged() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    const ScatterPointLayer* mLayer;
    QRectF mBounds;
};
