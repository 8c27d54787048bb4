#pragma once
// Whether a map window has drawn what it shows: its canvas is on screen with no resize pending and
// every polygon item of every layer is rebuilt and applied for the canvas's current view.

#include "layers/MGeoLayer.h"
#include "layers/MGraphicsBase.h"
#include "layers/MMapPolygon.h"
#include "map/MMapCanvas.h"
#include "map/MMapWindow.h"

inline bool MapSettled(MMapWindow* map)
{
    MMapCanvas* canvas = map->GetMapCanvas();
    if (!canvas->viewport()->isVisible() || canvas->IsResizePending())
        return false;
    for (MGeoLayer* layer : map->GetGeoLayers())
        for (const QVector<MGraphicsBase*>& group : layer->GetItems())
            for (MGraphicsBase* item : group) {
                if (item->IsQueued())
                    return false;
                auto* polygon = dynamic_cast<MMapPolygon*>(item);
                if (polygon && polygon->GetTransform() != canvas->transform())
                    return false;
            }
    return true;
}
