#pragma once
// What the legend pane asks of the map window that shows it: the map canvas whose layers it
// lists (as its layers see it), the window's time format, the layer properties on a tab, and the layers that drops add.
// The window object also has the slots RemoveLayerSlot, ShowLayerProperties, ShowLayerSlot and
// HideLayerSlot (each taking an MLayer*), to which the layer rows send their requests.

#include "DataId.h"
#include "TimeAPI.h"

#include <QString>

class LayerCanvasHost;
class MGeoData;
class MLayer;
class MLayerProperties;

class MapLegendOwner
{
public:
    virtual ~MapLegendOwner() = default;

    virtual LayerCanvasHost* GetLegendCanvas() const = 0;
    virtual TimeFormat GetLegendTimeFormat() const = 0;
    // Opens the layer properties dialog of the layer on the tab.
    virtual void ShowLegendLayerProperties(MLayer* layer, int tab) = 0;
    // A copy of a layer of another map: a layer of the geography with the properties at the
    // position. The legend has checked the time formats before.
    virtual void AddLegendLayerCopy(MGeoData* geography, const MLayerProperties& properties, int position) = 0;
    // A geography or dataset dropped from the project tree: a layer of the geography under the name,
    // showing the dataset (-1 for none), at the position; the controller refuses, with its warning,
    // a geography whose time format the window cannot take.
    virtual void AddLegendGeography(MGeoData* geography, const QString& layerName, const DataId& dataset,
                                    int position) = 0;
};
