#pragma once
// Where every new map and map layer is made: the New map dialog, the project tree, the weights
// view and the plug-ins' display requests all end in NewMapWindow, which opens a map window in
// the workspace or adds a layer to one, and which decides whether a geography may join a map.

#include "ColorSchemeInfo.h"
#include "DataId.h"
#include "SymbolSchemeInfo.h"

#include <QString>

class Controller;
class MGeoData;
class MLayer;
class MMapLayer;
class MMapWindow;

class MapRequests
{
public:
    // A layer of the geography, showing the dataset (-1: none), in the map (null: a new map window,
    // stored back) at the position; a non-empty map name titles the map "Map: " and the name. Null
    // when refused or failed; a window made here that got no layer is closed again.
    static MLayer* NewMapWindow(Controller& controller, const QString& layerName, int position, MGeoData* geography,
                                MMapWindow*& map, const QString& mapName, const DataId& dataset);
    // The New map dialog and what it describes.
    static MLayer* ShowNewMapDialog(Controller& controller, const QString& title);
    // The plug-ins' requests: the new map's view id or -1; whether the layer was added or the
    // weight set shown. A new map is titled "Map: " and the method's title, or the geography's name
    // when the title is empty.
    static int CreateMapWindow(Controller& controller, int geographyId, qint64 time, const QString& title,
                               const ColorSchemeInfo& colors, const ColorSchemeInfo& outlineColors,
                               const SymbolSchemeInfo& symbols);
    static bool CreateMapLayer(Controller& controller, int mapId, int geographyId, const ColorSchemeInfo& colors,
                               const ColorSchemeInfo& outlineColors, const SymbolSchemeInfo& symbols);
    static bool ShowSpatialWeightsInMap(Controller& controller, int mapId, int geographyId, int weightSetId);

    // A new map of the weight set's geography named after the entry, grey polygons with black
    // outlines of width 2, showing the set's links.
    static MLayer* ShowWeightSetInNewMap(Controller& controller, MGeoData* geography, int weightSetId,
                                         const QString& name);
    // Grey lines between the objects that the set makes neighbours at the map's time.
    static void ShowWeightSet(MMapLayer* layer, MGeoData* geography, int weightSetId, qint64 time);

    // The map window registered under the view id, or null.
    static MMapWindow* MapWindow(const Controller& controller, int viewId);

private:
    // Gives the layer the schemes a plug-in asked for.
    static void ApplyRequestedSchemes(MLayer* layer, MGeoData* geography, const ColorSchemeInfo& colors,
                                      const ColorSchemeInfo& outlineColors, const SymbolSchemeInfo& symbols);
};
