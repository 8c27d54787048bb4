#pragma once
// Fills a legend's scheme rows: an optional row naming the bound dataset, one swatch entry per
// legend entry of the scheme, and an entry for objects without a value; or, when the layer links
// its missing-value looks, one "Missing value" entry under the layer row.

#include "DataId.h"
#include "layers/LayerKind.h"

#include <QString>

class LegendSchemeItem;
class MLayer;
class MLayerColorScheme;
class MLayerSizeScheme;
class MLayerSymbolScheme;
class QTreeWidgetItem;

class LegendEntries
{
public:
    // The display name of the dataset, empty when the project has no such dataset.
    static QString DatasetName(const DataId& id);

    // The entries of a legend row of the layer's kind, from the scheme the row lists; none when the
    // layer has no scheme there.
    static void AddRowEntries(MLayer* layer, LegendSchemeItem* schemeItem, LayerKind::LegendRow::Scheme scheme,
                              bool expand);
    // A fill, line ("Color/style", "Border color/style") or raster colour scheme.
    static void AddColorSchemeEntries(MLayer* layer, LegendSchemeItem* schemeItem, const MLayerColorScheme& scheme,
                                      bool isLine, bool expand);
    // A point-size ("Size") or line-width scheme.
    static void AddSizeSchemeEntries(MLayer* layer, LegendSchemeItem* schemeItem, const MLayerSizeScheme& scheme,
                                     bool expand, bool isPoint);
    static void AddSymbolSchemeEntries(MLayer* layer, LegendSchemeItem* schemeItem, const MLayerSymbolScheme& scheme,
                                       bool expand);
    // The layer-level "Missing value" entry, for layers that link their missing-value looks: shown
    // with the look of the layer's kind when a scheme of one of its rows meets a missing value.
    static void AddLayerMissingValueEntry(QTreeWidgetItem* layerItem, MLayer* layer);
};
