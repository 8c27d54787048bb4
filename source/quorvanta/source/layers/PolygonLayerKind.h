#pragma once
// Layers of polygon geographies: areas drawn with a fill colour and pattern and a border.

#include "layers/VectorLayerKind.h"

class PolygonLayerKind : public VectorLayerKind
{
public:
    int Code() const override { return 2; }
    QString Name() const override { return QStringLiteral("polygons"); }
    void ApplyDefaultLook(MLayerProperties& look) const override;
    QVector<LegendRow> LegendRows() const override;
    QPixmap MissingValueLook(const MLayer& layer) const override;
    bool FramesPlainFill() const override { return true; }
    int PixelMargin(int largestPoint, int widestLine, int selectedPoint, int selectedLine) const override;

protected:
    GeoTypes Geometry() const override { return GeoPolygons; }
};
