/*
 * Supplies what sets polygon layers apart from other vector kinds: the starting look, legend rows
 * for fill and border, and a margin that depends on border widths alone.
 */
#include "layers/PolygonLayerKind.h"

#include "layers/LegendSwatches.h"
#include "layers/MLayerProperties.h"

#include <algorithm>

void PolygonLayerKind::ApplyDefaultLook(MLayerProperties& look) const
{
    look.linkMissingAttributes = false;
    look.fillColorScheme = SingleColor(QColor(100, 100, 100));
    look.drawSelectedLineWidth = true;
    look.selectedLineWidth = 1;
    look.missingFillPattern = Qt::DiagCrossPattern;
}

QVector<LayerKind::LegendRow> PolygonLayerKind::LegendRows() const
{
    return { { LegendRow::FillColor, QStringLiteral("Fill color/pattern"), 1 },
             { LegendRow::LineColor, QStringLiteral("Border color/style"), 2 },
             { LegendRow::LineWidth, QStringLiteral("Border width"), 3 } };
}

QPixmap PolygonLayerKind::MissingValueLook(const MLayer& layer) const
{
    return LegendSwatches::MakeMissingPolygonLook(layer);
}

// The border reaches as far as a line of the same width.
int PolygonLayerKind::PixelMargin(int, int widestLine, int, int selectedLine) const
{
    // The whole width counts, not just the half outside the outline: widths 2 and 5 give 6. Point
    // sizes play no part.
    return std::max(widestLine, selectedLine) + 1;
}
