/*
 * Converts between the widget's pixels and the world rectangle, and keeps the ordered list of
 * layers. The pixel-to-world conversions flip the vertical axis and divide by the size of the
 * drawing rectangle, so they need a view with width and height. The opposite direction goes
 * through a mapping object that can also target another rectangle.
 */
#include "MLayerView.h"

#include "MGeoLayer.h"
#include "MLayer.h"


MLayerView::MLayerView(MLayerStack* stack, QWidget* parent) : QWidget(parent), mStack(stack) {}

QPointF MLayerView::MapToWorld(const QPointF& p) const
{
    const QRectF d = GetDrawingRect();
    // With world y from 0 to 10 and a view 100 pixels high, pixel y 25 gives 10 * (1 - 0.25) =
    // 7.5.
    return QPointF(mWorld.xmin + (p.x() - d.x()) * (mWorld.xmax - mWorld.xmin) / d.width(),
                   mWorld.ymin + (mWorld.ymax - mWorld.ymin) * (1.0 - (p.y() - d.y()) / d.height()));
}

Rect2D MLayerView::PixelToWorld(const QRectF& r) const
{
    const QRectF d = GetDrawingRect();
    const double dx = mWorld.xmax - mWorld.xmin;
    const double dy = mWorld.ymax - mWorld.ymin;
    Rect2D world;
    world.xmin = mWorld.xmin + (r.x() - d.x()) * dx / d.width();
    world.xmax = mWorld.xmin + (r.x() + r.width() - d.x()) * dx / d.width();
    // The lower pixel edge, y plus height, gives ymin because the axis is flipped.
    world.ymin = mWorld.ymin + (1.0 - (r.y() + r.height() - d.y()) / d.height()) * dy;
    world.ymax = mWorld.ymin + (1.0 - (r.y() - d.y()) / d.height()) * dy;
    return world;
}

QPointF MLayerView::WorldToPixel(const QRectF& target, const QPointF& world) const
{
    return MappingFor(target).Map(world);
}

WorldToPixelMapping MLayerView::MappingFor(const QRectF& target) const
{
    const bool empty = target.width() == 0 && target.height() == 0;
    return WorldToPixelMapping(mWorld, empty ? GetDrawingRect() : target);
}

void MLayerView::AddLayer(MLayer* layer, int position)
{
    layer->SetLayerView(this);
    // The position is clamped: with three layers, -1 inserts at 0 and 9 appends at 3.
    mLayers.insert(qBound(0, position, mLayers.size()), layer);
}

void MLayerView::ClearSelection()
{
    for (MLayer* layer : mLayers) {
        if (auto* geoLayer = dynamic_cast<MGeoLayer*>(layer))
            geoLayer->ClearSelectionState();
    }
}

void MLayerView::Redraw() { update(); }

void MLayerView::RedrawRect(const QRectF& pixelRect) { update(pixelRect.toAlignedRect()); }

bool MLayerView::CalculateBounds() { return false; }

void MLayerView::ResetGeoLayers() {}

void MLayerView::ClearSelectionRect() {}

