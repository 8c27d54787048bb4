#pragma once
// The first categories of a dataset: its distinct recorded values, in ascending order, grouped
// into at most ten colour categories or at most five size or symbol categories of consecutive
// values. The list is empty when nothing can be grouped or the user cancels the shared progress.

#include "DataId.h"
#include "schemes/AttributeCategory.h"

#include <QList>

class MPalette;

class CategoryBuilding
{
public:
    // Colours from the palette's items 0, 1, ...; vector and raster datasets.
    static QList<AttributeCategory> ColorCategories(const DataId& id, MPalette* palette);
    // Sizes 1 .. 5 and symbols 0 .. 4 in list order; a dataset of a raster geography, or of no
    // geography, is an internal error ("ISVECTORDATA(id.GeoId())").
    static QList<AttributeCategory> SizeCategories(const DataId& id);
    static QList<AttributeCategory> SymbolCategories(const DataId& id);

    enum Kind { Colors, Sizes, Symbols };
    // Groups ascending distinct values; the palette is read for colour categories only.
    static QList<AttributeCategory> Group(const QList<MDatum>& values, Kind kind, MPalette* palette);
};
