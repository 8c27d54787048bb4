/*
 * Turns a layer's schemes into child rows of a legend tree. AddRowEntries picks the scheme for a
 * row and hands it to the colour, size or symbol function, which adds a dataset row where the
 * scheme has a dataset, then the swatch entries, and last the entry for objects without a value.
 * Entries keep their index in the scheme's own list even when shown in reverse, because LegendItem
 * later selects objects by that index; missing-value entries carry -1. When the layer links its
 * missing-value looks, the scheme functions leave theirs out and AddLayerMissingValueEntry adds a
 * shared one under the layer row.
 */
#include "legend/LegendEntries.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MDataSource.h"
#include "MRasterData.h"
#include "MRasterDataset.h"
#include "layers/LayerKind.h"
#include "layers/LegendSwatches.h"
#include "layers/MGeoLayer.h"
#include "legend/LegendItem.h"
#include "legend/LegendSchemeItem.h"
#include "legend/VariableItem.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerSizeScheme.h"
#include "schemes/MLayerSymbolScheme.h"
#include "velt_error.h"

#include <QPixmap>

#include <algorithm>

namespace {

// Null for a layer that is not an MGeoLayer, so callers must be ready for a layer without
// geography.
MGeoData* GeographyOf(MLayer* layer)
{
    auto* geoLayer = dynamic_cast<MGeoLayer*>(layer);
    return geoLayer ? geoLayer->GetGeoData() : nullptr;
}

bool HasMissing(MGeoData* geography, const DataId& id)
{
    // The null and validity tests come first, so callers may pass the result of GeographyOf and an
    // unbound scheme's id unchecked; both count as having nothing missing.
    return geography && id.isValid() && geography->HasObjectsWithMissingData(id);
}

VariableItem* AddDatasetRow(QTreeWidgetItem* parent, MLayer* layer, const DataId& id, bool expand,
                            const QString& suffix = QString())
{
    auto* row = new VariableItem(parent, layer, id, LegendEntries::DatasetName(id) + suffix);
    // The suffix is stored apart from the text so that MListPane::UpdateDatasetItems can put a
    // changed dataset name in front of it again.
    row->SetNameSuffix(suffix);
    // Expansion is kept by the tree widget, not by the item, so this has an effect only because
    // the row was built under a parent that is already in the tree.
    row->setExpanded(expand);
    return row;
}

// Where a size or symbol scheme's entries go: under the row of its dataset when it has one.
QTreeWidgetItem* EntryParent(LegendSchemeItem* schemeItem, MLayer* layer, const DataId& key, bool expand)
{
    // A scheme without a dataset, such as one size for all objects, gets its entries directly
    // under the scheme row.
    if (!key.isValid())
        return schemeItem;
    return AddDatasetRow(schemeItem, layer, key, expand);
}

LegendItem* AddEntry(QTreeWidgetItem* parent, MLayer* layer, const DataId& key, int index, int kind,
                     const QString& text, const QPixmap& swatch)
{
    VELT_ASSERT_MSG(!swatch.isNull(), "!colorblock.isNull()");
    // LegendItem decodes the bytes with fromUtf8, so labels outside ASCII survive the trip. The
    // byte array is a temporary that lives until the constructor returns; the item must not keep
    // the pointer.
    return new LegendItem(parent, layer, key, index, kind, text.toUtf8().constData(), swatch);
}

// Adds the entry as the last child, whether or not the parent has children yet. Its index of -1 is
// what LegendItem::selectObjects recognises as "objects without a value".
LegendItem* AddMissingEntry(QTreeWidgetItem* parent, MLayer* layer, const DataId& key, int kind, const QString& text,
                            const QPixmap& swatch)
{
    VELT_ASSERT_MSG(!swatch.isNull(), "!pixmap.isNull()");
    QTreeWidgetItem* last = parent->childCount() > 0 ? parent->child(parent->childCount() - 1) : nullptr;
    if (!last)
        return new LegendItem(parent, layer, key, -1, kind, text.toUtf8().constData(), swatch);
    return new LegendItem(parent, last, layer, key, -1, kind, text.toUtf8().constData(), swatch);
}

// Entry of a colour scheme: a line swatch for line colours, a fill swatch otherwise.
void AddColorEntry(QTreeWidgetItem* parent, MLayer* layer, const DataId& key, int index, const LegendEntry& entry,
                   bool isLine)
{
    if (isLine)
        AddEntry(parent, layer, key, index, LegendItem::LineColor, entry.label,
                 LegendSwatches::MakeLineSwatch(entry.color, entry.pen));
    else
        AddEntry(parent, layer, key, index, LegendItem::FillColor, entry.label,
                 LegendSwatches::MakeFillSwatch(entry.color, entry.brush));
}

// Does nothing when the looks are linked, since the layer row then shows one shared entry. It
// reads the children already placed under the scheme row, so it has to run after they are added.
void AddColorMissingEntry(MLayer* layer, LegendSchemeItem* schemeItem, const MLayerColorScheme& scheme, bool isLine)
{
    MGeoData* geography = GeographyOf(layer);
    if (!scheme.IsValid() || layer->GetLinkMissingAttributes() || !scheme.HasMissingData(geography))
        return;
    const LayerKind* kind = layer->GetKind();
    const QString text = kind ? kind->MissingColorText() : QStringLiteral("Missing-value color/pattern");
    // A single child is taken to be the dataset row, and the entry joins the swatches below it. A
    // hue-saturation scheme has two dataset rows, so its entry goes under the scheme row itself,
    // after both.
    QTreeWidgetItem* parent = schemeItem->childCount() == 1 ? schemeItem->child(0) : schemeItem;
    const DataId key = scheme.GetDataIds().first();
    // Rasters take their missing look from the layer's raster colour with a solid pattern and
    // ignore isLine. This branch returns in either case, so a raster never falls through to the
    // vector looks below.
    if (auto* rasterData = qobject_cast<MRasterData*>(geography)) {
        auto* dataset = dynamic_cast<const MRasterDataset*>(rasterData->GetDataSource()->GetDataset(key));
        VELT_ASSERT_MSG(dataset, "rDataset");
        // A dataset whose missing flag has kind 0 gets no entry, even though the scheme reported
        // missing data above.
        if (dataset->GetMissingFlag().kind != 0)
            AddMissingEntry(parent, layer, key, LegendItem::FillColor, text,
                            LegendSwatches::MakeMissingFillSwatch(layer->GetMissingRasterColor(), Qt::SolidPattern));
        return;
    }
    if (isLine)
        AddMissingEntry(parent, layer, key, LegendItem::LineColor, text, LegendSwatches::MakeMissingLineSwatch(*layer));
    else
        AddMissingEntry(
            parent, layer, key, LegendItem::FillColor, text,
            LegendSwatches::MakeMissingFillSwatch(layer->GetMissingFillColor(), layer->GetMissingFillStyle()));
}

bool AnyMissing(MGeoData* geography, const MLayerColorScheme& scheme) { return scheme.HasMissingData(geography); }

// Whether the row's scheme reads a dataset with objects that have no value.
bool RowMeetsMissing(MGeoData* geography, const MLayer& layer, LayerKind::LegendRow::Scheme scheme)
{
    switch (scheme) {
    case LayerKind::LegendRow::Symbol: return HasMissing(geography, layer.GetSymbolScheme().GetDataId());
    case LayerKind::LegendRow::FillColor: return AnyMissing(geography, layer.GetFillColorScheme());
    case LayerKind::LegendRow::LineColor: return AnyMissing(geography, layer.GetLineColorScheme());
    case LayerKind::LegendRow::PointSize: return HasMissing(geography, layer.GetPointSizeScheme().GetDataId());
    case LayerKind::LegendRow::LineWidth: return HasMissing(geography, layer.GetLineWidthScheme().GetDataId());
    case LayerKind::LegendRow::RasterColor: return AnyMissing(geography, layer.GetRasterColorScheme());
    }
    return false;
}

void AddLayerMissingEntry(QTreeWidgetItem* layerItem, MLayer* layer, const QPixmap& swatch)
{
    // The entry stands for the whole layer rather than one scheme, hence no dataset key and no
    // command kind.
    AddMissingEntry(layerItem, layer, DataId(-1), LegendItem::NoCommand, QStringLiteral("Missing value"), swatch);
}

} // namespace

QString LegendEntries::DatasetName(const DataId& id)
{
    // Each step of the lookup may fail: no installed controller, no geography under the id's
    // GeoId, or a geography without a data source. All of them end in an empty string.
    const ControllerBase* controller = InstalledController();
    MGeoData* geography = controller ? controller->GetGeoData().value(id.GeoId(), nullptr) : nullptr;
    return geography && geography->GetDataSource() ? geography->GetDataSource()->GetDisplayName(id) : QString();
}

void LegendEntries::AddRowEntries(MLayer* layer, LegendSchemeItem* schemeItem, LayerKind::LegendRow::Scheme scheme,
                                  bool expand)
{
    // The flags tell the shared functions what to draw: true for LineColor asks for line swatches,
    // while RasterColor passes false and gets fill swatches; PointSize passes true for points and
    // LineWidth false.
    switch (scheme) {
    case LayerKind::LegendRow::Symbol:
        AddSymbolSchemeEntries(layer, schemeItem, layer->GetSymbolScheme(), expand);
        break;
    case LayerKind::LegendRow::FillColor:
        AddColorSchemeEntries(layer, schemeItem, layer->GetFillColorScheme(), false, expand);
        break;
    case LayerKind::LegendRow::LineColor:
        AddColorSchemeEntries(layer, schemeItem, layer->GetLineColorScheme(), true, expand);
        break;
    case LayerKind::LegendRow::PointSize:
        AddSizeSchemeEntries(layer, schemeItem, layer->GetPointSizeScheme(), expand, true);
        break;
    case LayerKind::LegendRow::LineWidth:
        AddSizeSchemeEntries(layer, schemeItem, layer->GetLineWidthScheme(), expand, false);
        break;
    case LayerKind::LegendRow::RasterColor:
        AddColorSchemeEntries(layer, schemeItem, layer->GetRasterColorScheme(), false, expand);
        break;
    }
}

void LegendEntries::AddColorSchemeEntries(MLayer* layer, LegendSchemeItem* schemeItem, const MLayerColorScheme& scheme,
                                          bool isLine, bool expand)
{
    MColorScheme* colorScheme = scheme.GetScheme();
    // A layer read from a record without this scheme (older layouts hold none) lists no entries.
    if (!colorScheme)
        return;
    const QList<LegendEntry> entries = colorScheme->GetLegendEntries();
    const QList<DataId> ids = scheme.GetDataIds();
    // value() with a fallback gives an invalid id for an empty list, where first() would not be
    // allowed.
    const DataId first = ids.value(0, DataId(-1));
    switch (colorScheme->GetType()) {
    case MColorScheme::Single: {
        QTreeWidgetItem* parent = schemeItem;
        if (scheme.IsValid())
            parent = AddDatasetRow(schemeItem, layer, first, expand);
        // entries.first() on the next line needs a non-empty list. The entry gets an invalid key
        // even under a dataset row, as one colour for everything stands for no class or category.
        VELT_ASSERT_MSG(entries.size() == 1, "colorScheme->GetLegendEntries().size() == 1");
        AddColorEntry(parent, layer, DataId(-1), 0, entries.first(), isLine);
        break;
    }
    case MColorScheme::Continuous:
    case MColorScheme::Classified:
    case MColorScheme::Categorical: {
        QTreeWidgetItem* parent = schemeItem;
        if (first.isValid())
            parent = AddDatasetRow(schemeItem, layer, first, expand);
        // Walks backwards so that the last entry is on top: three classes appear as 2, 1, 0. The
        // index passed on is still i, the position in the scheme, so selecting the top row asks
        // for interval 2.
        for (int i = entries.size() - 1; i >= 0; --i)
            AddColorEntry(parent, layer, first, i, entries[i], isLine);
        break;
    }
    case MColorScheme::TrueColor: {
        QTreeWidgetItem* parent = schemeItem;
        if (first.isValid())
            parent = AddDatasetRow(schemeItem, layer, first, expand);
        // The scheme's own entries are not used here; one fixed label and swatch stand for the
        // whole image.
        AddEntry(parent, layer, first, 0, LegendItem::FillColor, QStringLiteral("True Color"),
                 LegendSwatches::MakeTrueColorSwatch());
        break;
    }
    case MColorScheme::HueSaturation: {
        const DataId second = ids.value(1, DataId(-1));
        QTreeWidgetItem* hue = AddDatasetRow(schemeItem, layer, first, expand, QStringLiteral(" (hue)"));
        QTreeWidgetItem* saturation = AddDatasetRow(schemeItem, layer, second, expand, QStringLiteral(" (sat.)"));
        // The loop below reads exactly four entries: 0 and 1 go under the hue row, 2 and 3 under
        // the saturation row. The swatches are fills even for line colours; only the kind follows
        // isLine.
        VELT_ASSERT_MSG(entries.size() == 4, "entries.size() == 4");
        const int kind = isLine ? LegendItem::LineColor : LegendItem::FillColor;
        for (int i = 0; i < 4; ++i)
            AddEntry(i < 2 ? hue : saturation, layer, first, i, kind, entries[i].label,
                     LegendSwatches::MakeFillSwatch(entries[i].color, entries[i].brush));
        break;
    }
    default: VELT_FAIL("Invalid scheme");
    }
    // Has to stay last: it counts the scheme row's children to find the dataset row, and its entry
    // belongs below the others.
    AddColorMissingEntry(layer, schemeItem, scheme, isLine);
}

void LegendEntries::AddSizeSchemeEntries(MLayer* layer, LegendSchemeItem* schemeItem, const MLayerSizeScheme& scheme,
                                         bool expand, bool isPoint)
{
    MSizeScheme* sizeScheme = scheme.GetScheme();
    // A layer read from a record without this scheme (older layouts hold none) lists no entries.
    if (!sizeScheme)
        return;
    const DataId key = scheme.GetDataId();
    QTreeWidgetItem* parent = EntryParent(schemeItem, layer, key, expand);
    // Lets the single, classified, categorical and missing cases share one call, whichever of
    // points or lines the scheme sizes.
    const auto swatch = [isPoint](int size) {
        return isPoint ? LegendSwatches::MakePointSizeSwatch(size) : LegendSwatches::MakeLineWidthSwatch(size);
    };
    const QList<QPair<QString, int>> entries = sizeScheme->GetLegendEntries();
    switch (sizeScheme->GetType()) {
    case MSizeScheme::Single:
        VELT_ASSERT_MSG(entries.size() == 1, "sizeScheme->GetLegendEntries().size() == 1");
        // The label is fixed; from the scheme's entry only the size is used, for the swatch.
        AddEntry(parent, layer, key, 0, LegendItem::SizeOrWidth,
                 isPoint ? QStringLiteral("Single size") : QStringLiteral("Single width"), swatch(entries[0].second));
        break;
    case MSizeScheme::Classified:
        // Size classes run forwards, so class 0 is on top, unlike colour classes and unlike the
        // categories below, which run backwards.
        for (int i = 0; i < entries.size(); ++i)
            AddEntry(parent, layer, key, i, LegendItem::SizeOrWidth, entries[i].first, swatch(entries[i].second));
        break;
    case MSizeScheme::Categorical:
        for (int i = entries.size() - 1; i >= 0; --i)
            AddEntry(parent, layer, key, i, LegendItem::SizeOrWidth, entries[i].first, swatch(entries[i].second));
        break;
    default: VELT_FAIL("Invalid scheme");
    }
    // With an invalid key the entries sit directly under the scheme row and there is no dataset
    // that could lack values. With linked looks the layer-level entry takes over.
    if (!key.isValid() || layer->GetLinkMissingAttributes() || !HasMissing(GeographyOf(layer), key))
        return;
    const int size = isPoint ? layer->GetMissingPointSize() : layer->GetMissingLineWidth();
    // NoCommand makes LegendItem::SchemeType return -1 for a layer that is not a raster, so this
    // entry has no menu, unlike the missing-value symbol entry. A missing size of 6 reads
    // "Missing-value size: 6".
    AddMissingEntry(parent, layer, key, LegendItem::NoCommand, QStringLiteral("Missing-value size: %1").arg(size),
                    swatch(size));
}

// Follows the same pattern as the size schemes: classes forwards, categories backwards, each with
// its own scheme index.
void LegendEntries::AddSymbolSchemeEntries(MLayer* layer, LegendSchemeItem* schemeItem,
                                           const MLayerSymbolScheme& scheme, bool expand)
{
    MSymbolScheme* symbolScheme = scheme.GetScheme();
    // A layer read from a record without this scheme (older layouts hold none) lists no entries.
    if (!symbolScheme)
        return;
    const DataId key = scheme.GetDataId();
    QTreeWidgetItem* parent = EntryParent(schemeItem, layer, key, expand);
    const QList<QPair<QString, int>> entries = symbolScheme->GetLegendEntries();
    switch (symbolScheme->GetType()) {
    case MSymbolScheme::Single:
        VELT_ASSERT_MSG(entries.size() == 1, "symbolScheme->GetLegendEntries().size() == 1");
        AddEntry(parent, layer, key, 0, LegendItem::Symbol, QStringLiteral("Single symbol"),
                 LegendSwatches::MakeSymbolSwatch(entries[0].second));
        break;
    case MSymbolScheme::Classified:
        for (int i = 0; i < entries.size(); ++i)
            AddEntry(parent, layer, key, i, LegendItem::Symbol, entries[i].first,
                     LegendSwatches::MakeSymbolSwatch(entries[i].second));
        break;
    case MSymbolScheme::Categorical:
        for (int i = entries.size() - 1; i >= 0; --i)
            AddEntry(parent, layer, key, i, LegendItem::Symbol, entries[i].first,
                     LegendSwatches::MakeSymbolSwatch(entries[i].second));
        break;
    default: VELT_FAIL("Invalid scheme");
    }
    if (!key.isValid() || layer->GetLinkMissingAttributes() || !HasMissing(GeographyOf(layer), key))
        return;
    // Keeps the kind Symbol, so the entry's menu follows the symbol scheme's type and, through
    // index -1, selects the objects without a value.
    AddMissingEntry(parent, layer, key, LegendItem::Symbol, QStringLiteral("Missing-value symbol"),
                    LegendSwatches::MakeMissingSymbolSwatch(*layer));
}

void LegendEntries::AddLayerMissingValueEntry(QTreeWidgetItem* layerItem, MLayer* layer)
{
    const LayerKind* kind = layer->GetKind();
    // Hidden missing objects are not drawn, so there is no look to explain. The link flag is not
    // tested here; MListPane::BuildLayerItem does that before calling.
    if (!kind || layer->GetHideMissingObjects())
        return;
    MGeoData* geography = GeographyOf(layer);
    const QVector<LayerKind::LegendRow> rows = kind->LegendRows();
    // One row that meets a missing value is enough. A kind without legend rows also returns here,
    // as none_of is true for an empty range.
    if (std::none_of(rows.begin(), rows.end(),
                     [&](const LayerKind::LegendRow& row) { return RowMeetsMissing(geography, *layer, row.scheme); }))
        return;
    const QPixmap look = kind->MissingValueLook(*layer);
    // A kind may have no look to show; AddMissingEntry asserts on a null swatch, so that case must
    // stop here.
    if (!look.isNull())
        AddLayerMissingEntry(layerItem, layer, look);
}
