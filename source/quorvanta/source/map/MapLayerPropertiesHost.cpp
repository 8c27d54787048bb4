/*
 * Passes each request straight to the referenced map window and keeps no copy of its state, so
 * changes reach the map at once and the map must outlive this object.
 */
#include "map/MapLayerPropertiesHost.h"

#include "map/MMapWindow.h"

QList<MGeoLayer*> MapLayerPropertiesHost::GetGeoLayers() const { return mMap.GetGeoLayers(); }

// The map's title is its name, which its frame shows.
QString MapLayerPropertiesHost::GetMapTitle() const { return mMap.windowTitle(); }

void MapLayerPropertiesHost::SetMapTitle(const QString& title) { mMap.setWindowTitle(title); }

bool MapLayerPropertiesHost::IsMapNameSetByUser() const { return mMap.mapNameSetByUser; }

void MapLayerPropertiesHost::SetMapNameSetByUser(bool set) { mMap.mapNameSetByUser = set; }

void MapLayerPropertiesHost::UpdateRealizationCount() { mMap.UpdateRealizationCount(); }
