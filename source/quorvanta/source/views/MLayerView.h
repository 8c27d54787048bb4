#pragma once
// The drawing surface of a layer stack. It maps its world rectangle (y up) onto its drawing
// rectangle of pixels (y down), keeps its layers in drawing order, and is what its layers call:
// coordinate conversions, redraws, the recomputation of the world bounds, the reset of the layers'
// pixel geometry and the rubber band. Painting by draw groups, zooming and the record come with
// the view itself.

#include "Rect2D.h"
#include "WorldToPixelMapping.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

class MLayer;
class MLayerStack;

class MLayerView : public QWidget
{
    Q_OBJECT

public:
    explicit MLayerView(MLayerStack* stack = nullptr, QWidget* parent = nullptr);

    MLayerStack* GetLayerStack() const { return mStack; }

    virtual void SetWorldRect(const Rect2D& world) { mWorld = world; }
    Rect2D GetWorldRect() const { return mWorld; }
    // The pixels the world rectangle maps onto: the whole view, as long as no layout keeps margins.
    QRectF GetDrawingRect() const { return QRectF(rect()); }

    QPointF MapToWorld(const QPointF& pixel) const;
    Rect2D PixelToWorld(const QRectF& pixels) const;
    // Into the target, or into the drawing rectangle for a target of no width and no height.
    QPointF WorldToPixel(const QRectF& target, const QPointF& world) const;
    WorldToPixelMapping MappingFor(const QRectF& target) const;

    // Takes the layer before the position (at the end past it) and becomes its view.
    virtual void AddLayer(MLayer* layer, int position);
    QList<MLayer*> GetLayers() const { return mLayers; }
    // Clears the selection state of every layer.
    virtual void ClearSelection();

    virtual void Redraw();
    // Redraws one pixel rectangle of the view.
    virtual void RedrawRect(const QRectF& pixelRect);
    // True when the world bounds of the layers changed.
    virtual bool CalculateBounds();
    virtual void ResetGeoLayers();
    virtual void ClearSelectionRect();

private:
    MLayerStack* mStack;
    QList<MLayer*> mLayers;
    Rect2D mWorld { 0.0, 1.0, 0.0, 1.0 };
};
