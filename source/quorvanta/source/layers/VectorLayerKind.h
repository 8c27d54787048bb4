#pragma once
// A kind of layer of one geometry type of vector geographies, drawn on maps by map layers of its
// code.

#include "layers/LayerKind.h"

#include "GeoTypes.h"

#include <QColor>

class VectorLayerKind : public LayerKind
{
public:
    bool Draws(const MGeoData& geography) const override;
    MMapLayer* NewMapLayer(MGeoData* geography) const override;

protected:
    // The geometry type (Kestrels::GetGeographyType) of the geographies the kind draws.
    virtual GeoTypes Geometry() const = 0;
    // The single-colour binding without dataset that a new layer starts with.
    static MLayerColorScheme SingleColor(const QColor& color);
};
