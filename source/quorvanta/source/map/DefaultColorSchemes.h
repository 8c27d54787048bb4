#pragma once
// The colour scheme a new map layer starts with when it shows a dataset: the scheme stored with
// the dataset when it reads back, otherwise one chosen from the dataset's values (a single colour,
// two categories, a ramp, or categories of its texts). Map windows and map stacks share the rules.

#include "DataId.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/SchemeHolder.h"

#include <QColor>

class MVectorData;
class MRasterData;

class DefaultColorSchemes
{
public:
    // Colours of the rules, all opaque.
    static const QColor kSingleColor;
    static const QColor kLineColor;

    // The scheme of a vector dataset, bound to it.
    static MLayerColorScheme CreateDefaultVectorColorScheme(MVectorData* geography, const DataId& dataset);
    // The scheme of a raster dataset (-1: the raster's first dataset), bound to it; image data gets
    // true colour, a numeric raster a black-to-white ramp, other data no scheme.
    static MLayerColorScheme CreateDefaultRasterColorScheme(MRasterData* geography, const DataId& dataset);

    // How many texts share one category, and how many categories there are, for r distinct texts:
    // one per text up to 19, at most 20 groups beyond.
    static int TextsPerCategory(int distinct) { return distinct / 20 + 1; }
    static int TextCategoryCount(int distinct);

private:
    // The scheme kept in a dataset's "Color scheme" metadata; empty when the text is empty or does
    // not read.
    static SchemeHolder<MColorScheme> StoredScheme(const QString& text);
    static MColorScheme* TextCategories(MVectorData* geography, const DataId& dataset);
    static MColorScheme* NumericScheme(MVectorData* geography, const DataId& dataset);
};
