/*
 * Defines how line layers look by default and in the legend, and sends dataset colours to the line
 * scheme instead of the fill.
 */
#include "layers/LineLayerKind.h"

#include "layers/LegendSwatches.h"
#include "layers/MLayer.h"
#include "layers/MLayerProperties.h"

#include <algorithm>

void LineLayerKind::ApplyDefaultLook(MLayerProperties& look) const
{
    look.linkMissingAttributes = true;
    look.fillColorScheme = SingleColor(QColor(100, 100, 100));
    look.drawSelectedLineWidth = false;
}

QVector<LayerKind::LegendRow> LineLayerKind::LegendRows() const
{
    return { { LegendRow::LineColor, QStringLiteral("Color/style"), 1 },
             { LegendRow::LineWidth, QStringLiteral("Width"), 2 } };
}

QPixmap LineLayerKind::MissingValueLook(const MLayer& layer) const
{
    return LegendSwatches::MakeMissingLineLook(layer);
}

void LineLayerKind::ShowDatasetColors(MLayer& layer, const MLayerColorScheme& scheme) const
{
    layer.SetLineColorScheme(scheme);
}

int LineLayerKind::PixelMargin(int, int widestLine, int, int selectedLine) const
{
    // Point sizes play no part. With a widest line of 3 and a selected width of 2 the margin is 3
    // + 1 = 4 pixels.
    return std::max(widestLine, selectedLine) + 1;
}
