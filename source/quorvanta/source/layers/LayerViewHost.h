#pragma once
// The drawing surface of a layer stack, as its layers see it: its mapping of the world rectangle
// onto its pixels, its redraws and selection, and the window around its stack. The layer view of
// map stacks (MLayerView) provides it, so that layers know no view or window class.

#include "Rect2D.h"
#include "layers/WorldToPixelMapping.h"

#include <QPointF>
#include <QRect>
#include <QRectF>

class MAnimatingWindow;

class LayerViewHost
{
public:
    virtual ~LayerViewHost() = default;

    virtual Rect2D GetWorldRect() const = 0;
    // The pixels the world rectangle maps onto.
    virtual QRectF GetDrawingRect() const = 0;
    // The view's own rectangle of pixels.
    virtual QRect GetViewRect() const = 0;
    virtual QPointF MapToWorld(const QPointF& pixel) const = 0;
    virtual Rect2D PixelToWorld(const QRectF& pixels) const = 0;
    virtual WorldToPixelMapping MappingFor(const QRectF& target) const = 0;

    virtual void Redraw() = 0;
    virtual void PostRedraw() = 0;
    virtual void RedrawRect(const QRectF& pixelRect) = 0;
    // Repaints the view from the drawing it holds.
    virtual void Repaint() = 0;
    // The world rectangle over the layers' bounds; true when it changed.
    virtual bool CalculateBounds() = 0;
    virtual void ResetGeoLayers() = 0;
    virtual void HideSelectionRect() = 0;
    virtual void DeselectAll() = 0;
    // Tells the stack that the selection of a layer changed; nothing without a stack.
    virtual void AnnounceSelectionChange() = 0;
    // The animating window around the view's stack, or around the view; null when there is none.
    virtual MAnimatingWindow* GetAnimatingWindow() const = 0;
};
