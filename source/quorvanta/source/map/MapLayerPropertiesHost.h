#pragma once
// A map window as the map properties dialog sees it: its layers, the title of its frame, its
// user-named flag and its realization count.

#include "layerproperties/LayerPropertiesHost.h"

class MMapWindow;

class MapLayerPropertiesHost : public LayerPropertiesHost
{
public:
    explicit MapLayerPropertiesHost(MMapWindow& map) : mMap(map) {}

    QList<MGeoLayer*> GetGeoLayers() const override;
    QString GetMapTitle() const override;
    void SetMapTitle(const QString& title) override;
    bool IsMapNameSetByUser() const override;
    void SetMapNameSetByUser(bool set) override;
    void UpdateRealizationCount() override;

private:
    MMapWindow& mMap;
};
