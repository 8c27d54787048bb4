#pragma once
// The item that paints a scatterplot layer's points of the shown stamp: the layer's symbol per
// point, the selected objects' markers larger, outlined in the selection colour and on top.

#include "plots/GraphLayerItem.h"
#include "plots/SymbolSprites.h"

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

    // A marker of the symbol centred on the pixel (x, y): squares straight into the image, other
    // symbols from their sprites.
    void DrawMarker(QImage& image, int x, int y, int symbol, int side, QRgb fill, QRgb line) const;

    const ScatterPointLayer* mLayer;
    QRectF mBounds;
    mutable SymbolSprites mSprites;
};
