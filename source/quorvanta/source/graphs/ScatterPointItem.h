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

protected:
    void DrawUnselected(QImage& image, const QRect& area, const QTransform& toDevice) const override;
    void DrawSelected(QImage& image, const QRect& area, const QTransform& toDevice) const override;

private:
    // Draws the markers of the points (all of them, or the selected ones), leaving out a point on
    // the pixel of one drawn before.
    void DrawMarkers(QImage& image, const QRect& area, const QTransform& toDevice, bool selectedOnly) const;

    const ScatterPointLayer* mLayer;
    QRectF mBounds;
};
