#include "LegendEntries.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "LegendItem.h"
#include "LegendSchemeItem.h"
#include "LegendSwatches.h"
#include "MDataSource.h"
#include "MGeoLayer.h"
#include "MLayerColorScheme.h"
#include "MLayerSizeScheme.h"
#include "MLayerSymbolScheme.h"
#include "MRasterData.h"
#include "MRasterDataset.h"
#include "MRasterLayer.h"
#include "VariableItem.h"
#include "velt_error.h"

#include <QPixmap>

namespace {

MGeoData* GeographyOf(MLayer* layer)
{
    auto* geoLayer = dynamic_cast<MGeoLayer*>(layer);
    return geoLayer ? geoLayer->GetGeoData() : nullptr;
}

bool HasMissing(MGeoData* geography, const DataId& id)
{
    return geography && id.isValid() && geography->HasObjectsWithMissingData(id);
}

VariableItem* AddDatasetRow(QTreeWidgetItem* parent, MLayer* layer, const DataId& id, bool expand,
                           const QString& suffix = QString())
{
    auto* row = new VariableItem(parent, layer, id, LegendEntries::DatasetName(id) + suffix);
    row->SetNameSuffix(suffix);
    row->setExpanded(expand);
    return row;
}

// Where a size or symbol scheme's entries go: under the row of its dataset when it has one.
QTreeWidgetItem* EntryParent(LegendSchemeItem* schemeItem, MLayer* layer, const DataId& key, bool expand)
{
    if (!key.isValid())
        return schemeItem;
    return AddDatasetRow(schemeItem, layer, key, expand);
}

LegendItem* AddEntry(QTreeWidgetItem* parent, MLayer* layer, const DataId& key, int index, int kind,
                     const QString& text, const QPixmap& swatch)
{
    VELT_ASSERT_MSG(!swatch.isNull(), "!colorblock.isNull()");
    return new LegendItem(parent, layer, key, index, kind, text.toUtf8().constData(), swatch);
}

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

void AddColorMissingEntry(MLayer* layer, LegendSchemeItem* schemeItem, const MLayerColorScheme& scheme, bool isLine)
{
    MGeoData* geography = GeographyOf(layer);
    if (!scheme.IsValid() || layer->GetLinkMissingAttributes() || !scheme.HasMissingData(geography))
        return;
    const bool raster = dynamic_cast<MRasterLayer*>(layer) || layer->GetLayerType() == MLayer::Raster;
    const QString text = raster ? QStringLiteral("Missing-value color") : QStringLiteral("Missing-value color/pattern");
    QTreeWidgetItem* parent = schemeItem->childCount() == 1 ? schemeItem->child(0) : schemeItem;
    const DataId key = scheme.GetDataIds().first();
    if (auto* rasterData = qobject_cast<MRasterData*>(geography)) {
        auto* dataset = dynamic_cast<const MRasterDataset*>(rasterData->GetDataSource()->GetDataset(key));
        VELT_ASSERT_MSG(dataset, "rDataset");
        if (dataset->GetMissingFlag().kind != 0)
            AddMissingEntry(parent, layer, key, LegendItem::FillColor, text,
                            LegendSwatches::MakeMissingFillSwatch(layer->GetMissingRasterColor(), Qt::SolidPattern));
        return;
    }
    if (isLine)
        AddMissingEntry(parent, layer, key, LegendItem::LineColor, text, LegendSwatches::MakeMissingLineSwatch(*layer));
    else
        AddMissingEntry(parent, layer, key, LegendItem::FillColor, text,
                        LegendSwatches::MakeMissingFillSwatch(layer->GetMissingFillColor(),
                                                              layer->GetMissingFillStyle()));
}

bool AnyMissing(MGeoData* geography, const MLayerColorScheme& scheme) { return scheme.HasMissingData(geography); }

void AddLayerMissingEntry(QTreeWidgetItem* layerItem, MLayer* layer, const QPixmap& swatch)
{
    AddMissingEntry(layerItem, layer, DataId(-1), LegendItem::NoCommand, QStringLiteral("Missing value"), swatch);
}

} // namespace

QString LegendEntries::DatasetName(const DataId& id)
{
    const ControllerBase* controller = InstalledController();
    MGeoData* geography = controller ? controller->GetGeoData().value(id.GeoId(), nullptr) : nullptr;
    return geography && geography->GetDataSource() ? geography->GetDataSource()->GetDisplayName(id) : QString();
}

void LegendEntries::AddColorSchemeEntries(MLayer* layer, LegendSchemeItem* schemeItem, const MLayerColorScheme& scheme,
                                          bool isLine, bool expand)
{
    MColorScheme* colorScheme = scheme.GetScheme();
    VELT_ASSERT_MSG(colorScheme, "colorScheme");
    const QList<LegendEntry> entries = colorScheme->GetLegendEntries();
    const QList<DataId> ids = scheme.GetDataIds();
    const DataId first = ids.value(0, DataId(-1));
    switch (colorScheme->GetType()) {
    case MColorScheme::Single: {
        QTreeWidgetItem* parent = schemeItem;
        if (scheme.IsValid())
            parent = AddDatasetRow(schemeItem, layer, first, expand);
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
        for (int i = entries.size() - 1; i >= 0; --i)
            AddColorEntry(parent, layer, first, i, entries[i], isLine);
        break;
    }
    case MColorScheme::TrueColor: {
        QTreeWidgetItem* parent = schemeItem;
        if (first.isValid())
            parent = AddDatasetRow(schemeItem, layer, first, expand);
        AddEntry(parent, layer, first, 0, LegendItem::FillColor, QStringLiteral("True Color"),
                 LegendSwatches::MakeTrueColorSwatch());
        break;
    }
    case MColorScheme::HueSaturation: {
        const DataId second = ids.value(1, DataId(-1));
        QTreeWidgetItem* hue = AddDatasetRow(schemeItem, layer, first, expand, QStringLiteral(" (hue)"));
        QTreeWidgetItem* saturation = AddDatasetRow(schemeItem, layer, second, expand, QStringLiteral(" (sat.)"));
        VELT_ASSERT_MSG(entries.size() == 4, "entries.size() == 4");
        const int kind = isLine ? LegendItem::LineColor : LegendItem::FillColor;
        for (int i = 0; i < 4; ++i)
            AddEntry(i < 2 ? hue : saturation, layer, first, i, kind, entries[i].label,
                     LegendSwatches::MakeFillSwatch(entries[i].color, entries[i].brush));
        break;
    }
    default:
        VELT_FAIL("Invalid scheme");
    }
    AddColorMissingEntry(layer, schemeItem, scheme, isLine);
}

void LegendEntries::AddSizeSchemeEntries(MLayer* layer, LegendSchemeItem* schemeItem, const MLayerSizeScheme& scheme,
                                         bool expand, bool isPoint)
{
    MSizeScheme* sizeScheme = scheme.GetScheme();
    VELT_ASSERT_MSG(sizeScheme, "sizeScheme");
    const DataId key = scheme.GetDataId();
    QTreeWidgetItem* parent = EntryParent(schemeItem, layer, key, expand);
    const auto swatch = [isPoint](int size) {
        return isPoint ? LegendSwatches::MakePointSizeSwatch(size) : LegendSwatches::MakeLineWidthSwatch(size);
    };
    const QList<QPair<QString, int>> entries = sizeScheme->GetLegendEntries();
    switch (sizeScheme->GetType()) {
    case MSizeScheme::Single:
        VELT_ASSERT_MSG(entries.size() == 1, "sizeScheme->GetLegendEntries().size() == 1");
        AddEntry(parent, layer, key, 0, LegendItem::SizeOrWidth,
                 isPoint ? QStringLiteral("Single size") : QStringLiteral("Single width"), swatch(entries[0].second));
        break;
    case MSizeScheme::Classified:
        for (int i = 0; i < entries.size(); ++i)
            AddEntry(parent, layer, key, i, LegendItem::SizeOrWidth, entries[i].first, swatch(entries[i].second));
        break;
    case MSizeScheme::Categorical:
        for (int i = entries.size() - 1; i >= 0; --i)
            AddEntry(parent, layer, key, i, LegendItem::SizeOrWidth, entries[i].first, swatch(entries[i].second));
        break;
    default:
        VELT_FAIL("Invalid scheme");
    }
    if (!key.isValid() || layer->GetLinkMissingAttributes() || !HasMissing(GeographyOf(layer), key))
        return;
    const int size = isPoint ? layer->GetMissingPointSize() : layer->GetMissingLineWidth();
    AddMissingEntry(parent, layer, key, LegendItem::NoCommand, QStringLiteral("Missing-value size: %1").arg(size),
                    swatch(size));
}

void LegendEntries::AddSymbolSchemeEntries(MLayer* layer, LegendSchemeItem* schemeItem,
                                           const MLayerSymbolScheme& scheme, bool expand)
{
    MSymbolScheme* symbolScheme = scheme.GetScheme();
    VELT_ASSERT_MSG(symbolScheme, "symbolScheme");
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
    default:
        VELT_FAIL("Invalid scheme");
    }
    if (!key.isValid() || layer->GetLinkMissingAttributes() || !HasMissing(GeographyOf(layer), key))
        return;
    AddMissingEntry(parent, layer, key, LegendItem::Symbol, QStringLiteral("Missing-value symbol"),
                    LegendSwatches::MakeMissingSymbolSwatch(*layer));
}

void LegendEntries::AddPointMissingValueEntry(QTreeWidgetItem* layerItem, MLayer* layer)
{
    MGeoData* geography = GeographyOf(layer);
    if (layer->GetHideMissingObjects())
        return;
    if (HasMissing(geography, layer->GetSymbolScheme().GetDataId()) || AnyMissing(geography, layer->GetFillColorScheme())
        || HasMissing(geography, layer->GetPointSizeScheme().GetDataId()))
        AddLayerMissingEntry(layerItem, layer, LegendSwatches::MakeMissingPointLook(*layer));
}

void LegendEntries::AddLineMissingValueEntry(QTreeWidgetItem* layerItem, MLayer* layer)
{
    MGeoData* geography = GeographyOf(layer);
    if (layer->GetHideMissingObjects())
        return;
    if (AnyMissing(geography, layer->GetLineColorScheme()) || HasMissing(geography, layer->GetLineWidthScheme().GetDataId()))
        AddLayerMissingEntry(layerItem, layer, LegendSwatches::MakeMissingLineLook(*layer));
}

void LegendEntries::AddPolygonMissingValueEntry(QTreeWidgetItem* layerItem, MLayer* layer)
{
    MGeoData* geography = GeographyOf(layer);
    if (layer->GetHideMissingObjects())
        return;
    if (AnyMissing(geography, layer->GetFillColorScheme()) || AnyMissing(geography, layer->GetLineColorScheme())
        || HasMissing(geography, layer->GetLineWidthScheme().GetDataId()))
        AddLayerMissingEntry(layerItem, layer, LegendSwatches::MakeMissingPolygonLook(*layer));
}
