#pragma once
// What the map properties dialog asks of the map whose layers it edits: its geography layers in
// their order, the title of its frame, whether the user named the map, and the realization count
// it shows after the layers took new properties.

#include <QList>
#include <QString>

class MGeoLayer;

class LayerPropertiesHost
{
public:
    virtual ~LayerPropertiesHost() = default;

    virtual QList<MGeoLayer*> GetGeoLayers() const = 0;
    virtual QString GetMapTitle() const = 0;
    virtual void SetMapTitle(const QString& title) = 0;
    virtual bool IsMapNameSetByUser() const = 0;
    virtual void SetMapNameSetByUser(bool set) = 0;
    virtual void UpdateRealizationCount() = 0;
};
