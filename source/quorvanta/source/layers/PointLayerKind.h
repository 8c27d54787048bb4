#pragma once
// Layers of point geographies: markers drawn with a symbol, a colour and a size.

#include "layers/VectorLayerKind.h"

class PointLayerKind : public VectorLayerKind
{
public:
    int Code() const override { return 0; }
    QString Name() const override { return QStringLiteral("points"); }
    void ApplyDefaultLook(MLayerProperties& look) const override;
    QVector<LegendRow> LegendRows() const override;
    QPixmap MissingValueLook(const MLayer& layer) const override;
    bool DrawsMarkers() const override { return true; }
    int PixelMargin(int largestPoint, int widestLine, int selectedPoint, int selectedLine) const override;

protected:
    GeoTypes Geometry() const override { return GeoPoints; }
};
