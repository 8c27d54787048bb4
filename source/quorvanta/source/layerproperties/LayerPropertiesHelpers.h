#pragma once
// The pictures and colour arithmetic that the layer-properties tabs, tables and dialogs share.

#include "layerproperties/ContinuousPalette.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>

#include <QAbstractItemView>

class MColorBarWidget;
class QTableWidget;
class MPalette;

// The look and selection of a category or classification table. Rows are addressed by number (the
// last class includes its maximum, palette items follow the rows): header clicks never sort them.
void PrepareSymbologyTable(QTableWidget* table, QAbstractItemView::SelectionBehavior selection);

// n colours from the palette's m: with fewer palette colours than n, palette colour j stands at
// j (n - 1) / (m - 1) and the colours between are interpolated; otherwise colour i is palette
// colour i (m - 1) / (n - 1). Integer arithmetic truncates, as everywhere in these ramps.
QList<QColor> SpreadPaletteColors(const ContinuousPalette& palette, int n);
// The bar shows the ramp; lists of unequal length are an internal error.
void SetContinuousColors(MColorBarWidget* bar, const QList<QColor>& colors, const QList<double>& values);

// 40 x 40: white, the colour in the brush pattern, a black frame. An invalid colour is white.
QPixmap MakeSwatchPixmap(int pattern, const QColor& color);
// 40 x 40: white, a diagonal line of width 3 in the pen style and colour, a black frame.
QPixmap MakeLineSwatchPixmap(int style, const QColor& color);
// The 40 x 20 swatches of table cells: the colour over white in the pattern, or a diagonal line of
// width 2 in the style; an invalid colour is white.
QPixmap MakeCellFillSwatch(const QColor& color, int pattern);
QPixmap MakeCellLineSwatch(const QColor& color, int style);
// The symbol's 16 x 16 preview; white for an id the catalogue does not hold.
QPixmap MakeSymbolPreview(int symbol);
// 100 x 16 previews of a brush pattern and a pen style, in black on white.
QIcon MakePatternIcon(int pattern);
QIcon MakeLineStyleIcon(int style);
// One 10 x 16 swatch for each of the palette's first (at most ten) items, on white.
QIcon MakePaletteIcon(MPalette& palette);
// 100 x 16: the colours as a linear ramp, column by column.
QPixmap MakeGradientPixmap(const QList<QColor>& colors);
// The ramp's colour at column x of a 100-column gradient.
QColor GradientColumnColor(const QList<QColor>& colors, int x);
// The colour halfway between two, channel by channel, truncated towards zero; opaque.
QColor MidpointColor(const QColor& a, const QColor& b);
