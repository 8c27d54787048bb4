#pragma once
// Layers of line geographies: lines drawn with a colour, a pen style and a width.

#include "layers/VectorLayerKind.h"

class LineLayerKind : public VectorLayerKind
{
public:
    int Code() const override { return 1; }
    QString Name() const override { return QStringLiteral("lines"); }
    void ApplyDefaultLook(MLayerProperties& look) const override;
    QVector<LegendRow> LegendRows() const override;
    QPixmap MissingValueLook(const MLayer& layer) const override;
    // A line has no fill: a dataset colours the lines.
    void ShowDatasetColors(MLayer& layer, const MLayerColorScheme& scheme) const override;
    int PixelMargin(int largestPoint, int widestLine, int selectedPoint, int selectedLine) const override;

protected:
    GeoTypes Geometry() const override { return GeoLines; }
};
