#pragma once
// The point look a new scatterplot starts with: the fill colour of every point, or a colour ramp
// over a dataset's range, and one size for every point, or size classes over a dataset's quantiles.

#include "DataId.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerSizeScheme.h"
#include "schemes/MLayerSymbolScheme.h"

#include <QList>

class MDataSource;

class ScatterPointSchemes
{
public:
    // The quantile classes that sizes are drawn from; their breaks are one more.
    static constexpr int kSizeClasses = 6;
    // Below this many breaks the classes would say little: every point keeps one size.
    static constexpr int kFewestSizeBreaks = 4;

    // Grey points without a dataset; with one, "Green-Brown-Red" at the minimum, mean and maximum
    // of all its values, or black points when it has no statistics.
    static MLayerColorScheme Colors(MDataSource* source, const DataId& dataset);
    // Size 5 without a dataset; with one, the classes of its quantile breaks.
    static MLayerSizeScheme Sizes(MDataSource* source, const DataId& dataset);
    // One class per pair of neighbouring breaks, sized 3, 5, 7, ..., the top class holding the
    // largest value too; size 5 for every point when there are fewer than kFewestSizeBreaks.
    static MLayerSizeScheme SizesFromBreaks(const QList<double>& breaks, const DataId& dataset);

    static MLayerColorScheme SingleColor(const QColor& color);
    static MLayerSizeScheme SingleSize(int size);
    static MLayerSymbolScheme SingleSymbol(int symbol);
};
