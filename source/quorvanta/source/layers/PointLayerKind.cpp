/*
 * Supplies what sets point layers apart from other vector kinds: the starting look, the legend
 * rows and the reach of a marker.
 */
#include "layers/PointLayerKind.h"

#include "layers/LegendSwatches.h"
#include "layers/MLayerProperties.h"

#include <algorithm>

void PointLayerKind::ApplyDefaultLook(MLayerProperties& look) const
{
    look.linkMissingAttributes = true;
    look.fillColorScheme = SingleColor(QColor(128, 128, 128));
    look.drawSelectedPointSize = true;
    look.selectedPointSize = 10;
    look.missingFillPattern = Qt::SolidPattern;
    look.missingLineStyle = Qt::SolidLine;
    look.missingLineColor = Qt::black;
}

QVector<LayerKind::LegendRow> PointLayerKind::LegendRows() const
{
    return { { LegendRow::Symbol, QStringLiteral("Symbol"), 3 },
             { LegendRow::FillColor, QStringLiteral("Color"), 1 },
             { LegendRow::PointSize, QStringLiteral("Size"), 2 } };
}

QPixmap PointLayerKind::MissingValueLook(const MLayer& layer) const
{
    return LegendSwatches::MakeMissingPointLook(layer);
}

int PointLayerKind::PixelMargin(int largestPoint, int widestLine, int selectedPoint, int selectedLine) const
{
    // The larger of the normal and the selected reach counts: points of 10 with lines of 1, and
    // selected points of 14 with lines of 2, give max(6, 9) + 1 = 10.
    return std::max(largestPoint / 2 + widestLine, selectedPoint / 2 + selectedLine) + 1;
}
