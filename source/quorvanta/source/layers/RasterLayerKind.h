#pragma once
// Layers of raster geographies: one image of the grid's cells, coloured by one scheme.

#include "layers/LayerKind.h"

class RasterLayerKind : public LayerKind
{
public:
    int Code() const override { return 3; }
    QString Name() const override { return QStringLiteral("raster"); }
    bool Draws(const MGeoData& geography) const override;
    MMapLayer* NewMapLayer(MGeoData* geography) const override;
    void ApplyDefaultLook(MLayerProperties& look) const override;
    QVector<LegendRow> LegendRows() const override;
    QString MissingColorText() const override { return QStringLiteral("Missing-value color"); }
    void ShowDatasetColors(MLayer& layer, const MLayerColorScheme& scheme) const override;
    bool SelectsCells() const override { return true; }
};
