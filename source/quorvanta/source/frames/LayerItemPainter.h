#pragma once
// Draws the items of a canvas's layers straight from the layers, lowest z value first and, at one
// z value, layer by layer from the bottom of the stack, each layer's items in group order. The
// items sit in a scene of their own that no view shows: the scene's paint would visit and sort
// every item in the exposed area one by one, a cost that at a million items dwarfs the drawing.

#include <QList>
#include <QRectF>

class MLayer;
class QPainter;
class QWidget;

class LayerItemPainter
{
public:
    // Draws into the exposed scene rectangle with the painter's transform as the view's; layers is
    // the canvas's list, its first the top of the stack.
    static void Draw(QPainter* painter, const QRectF& exposed, const QList<MLayer*>& layers, QWidget* widget);
};
