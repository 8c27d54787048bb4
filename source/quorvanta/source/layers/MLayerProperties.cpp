/*
 * Turns a layer's colour, size, symbol and label bindings into settings that can be edited per
 * dataset, and turns the edited settings back into bindings. ReadSettings fills one map per scheme
 * kind, with an entry for each dataset and one more under the default DataId() for a binding that
 * follows none, then records which key is current. The GetCurrent functions hand out references
 * into those maps, so an edit lands in the record itself and BuildSchemes later reads the same
 * entry. kind has to be set before either direction runs, since it selects the size bindings and
 * the schemes that get built.
 */
#include "layers/MLayerProperties.h"

#include "layers/MGeoLayer.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MCategoricalSizeScheme.h"
#include "schemes/MCategoricalSymbolScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MClassifiedSizeScheme.h"
#include "schemes/MClassifiedSymbolScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MSimpleLabelScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "schemes/MTrueColorScheme.h"
#include "schemes/ProjectDatasets.h"
#include "velt_error.h"

namespace {

LabelSettings LabelSettingsOf(const MLayerLabelScheme& binding)
{
    return LabelSettings { binding.GetType(), binding.GetDataId() };
}

// The settings a current binding gives for id, else those of the binding remembered for id, else
// the fallback.
template <typename Settings, typename Binding>
Settings Preferred(const Binding& current, const QMap<DataId, Binding>& remembered, const DataId& id,
                   bool currentFollows, const Settings& fallback)
{
    // With a current binding on dataset A and remembered ones for A and B, A gets the current
    // settings, B its remembered ones and a third dataset C the fallback. The remembered entry for
    // A is not looked at.
    if (currentFollows)
        return current.GetSettings();
    const auto it = remembered.constFind(id);
    return it != remembered.constEnd() ? it.value().GetSettings() : fallback;
}

ColorSettings BlackLine(ColorSettings settings)
{
    // settings is a by-value copy, so the caller's record is untouched, and everything but the
    // colour passes through as it came.
    settings.uniSettings.color = QColor(0, 0, 0, 255);
    return settings;
}

// The dataset a current colour binding follows: -1 for none, the first of a hue-saturation pair;
// any other binding of two or more datasets is an internal error with the given text.
DataId CurrentColorId(const MLayerColorScheme& binding, const char* assertion)
{
    const QList<DataId> ids = binding.GetDataIds();
    if (ids.size() >= 2 && binding.GetType() != MColorScheme::HueSaturation)
        ThrowAssertion(assertion, __FILE__, __LINE__);
    return ids.isEmpty() ? DataId() : ids.first();
}

template <typename Settings>
Settings& Current(QMap<DataId, Settings>& map, const DataId& id, const char* assertion)
{
    // Checked first because operator[] on a non-const QMap inserts a default entry for a missing
    // key, which would hide a current id that has no settings.
    if (!map.contains(id))
        ThrowAssertion(assertion, __FILE__, __LINE__);
    return map[id];
}

} // namespace

MLayerProperties::MLayerProperties() = default;

// The delegated copy brings in the bindings and remembered maps first. ReadSettings comes last
// because it works from those and from kind.
MLayerProperties::MLayerProperties(const MLayer& layer) : MLayerProperties(layer.GetProperties())
{
    name = layer.GetName();
    nameSetByUser = layer.IsNameSetByUser();
    visible = layer.IsVisible();
    kind = layer.GetLayerType();
    // A layer that is not an MGeoLayer passes null, which yields no datasets, so only the DataId()
    // entries are written.
    const auto* geographyLayer = dynamic_cast<const MGeoLayer*>(&layer);
    ReadSettings(geographyLayer ? geographyLayer->GetGeoData() : nullptr);
}

const MLayerSizeScheme& MLayerProperties::CurrentSizeBinding() const
{
    // Raster also lands on the line widths here, so ReadSettings tests for Raster itself before it
    // uses the result.
    return kind == Points ? pointSizeScheme : lineWidthScheme;
}

const QMap<DataId, MLayerSizeScheme>& MLayerProperties::SizeBindings() const
{
    // Must choose by the same test as CurrentSizeBinding; otherwise a point layer could fall back
    // on remembered line widths.
    return kind == Points ? pointSizeSchemes : lineWidthSchemes;
}

// Has one source more than Preferred: the metadata text ranks below the current binding but above
// the remembered one. A dataset with both a remembered binding and metadata text therefore takes
// the metadata's scheme. geography and its data source must not be null, which ReadSettings
// ensures by calling this only for ids that came from that source.
ColorSettings MLayerProperties::FillSettings(MGeoData* geography, const DataId& id) const
{
    if (fillColorScheme.UsesDataId(id))
        return fillColorScheme.GetSettings();
    const QString text = geography->GetDataSource()->GetMetaData(id, QStringLiteral("Color scheme")).toString();
    if (!text.isEmpty()) {
        // A text that gives no scheme leaves the plain default: a single colour without datasets.
        const SchemeHolder<MColorScheme> scheme = MColorScheme::CreateFromXml(text);
        // The temporary binding ties the parsed scheme to id just to convert it into settings;
        // fillColorScheme itself does not change.
        return scheme ? MLayerColorScheme(scheme.get(), { id }, false).GetSettings() : ColorSettings();
    }
    const auto remembered = fillColorSchemes.constFind(id);
    return remembered != fillColorSchemes.constEnd() ? remembered.value().GetSettings() : ColorSettings(id);
}

void MLayerProperties::ReadSettings(MGeoData* geography)
{
    // A null geography or data source gives an empty list, so the loop is skipped while the
    // entries after it are still written.
    const QList<DataId> datasets =
        geography && geography->GetDataSource() ? geography->GetDataSource()->GetDatasetIds() : QList<DataId>();
    const MLayerSizeScheme& sizeBinding = CurrentSizeBinding();
    for (const DataId& id : datasets) {
        fillSettingsMap[id] = FillSettings(geography, id);
        // Black is only the fallback; a line colour from the current or a remembered binding is
        // kept.
        lineSettingsMap[id] = Preferred(lineColorScheme, lineColorSchemes, id, lineColorScheme.UsesDataId(id),
                                        BlackLine(ColorSettings(id)));
        sizeSettingsMap[id] = kind == Raster ? SizeSettings(id)
                                             : Preferred(sizeBinding, SizeBindings(), id, sizeBinding.GetDataId() == id,
                                                         SizeSettings(id));
        symbolSettingsMap[id] =
            Preferred(symbolScheme, symbolSchemes, id, symbolScheme.GetDataId() == id, SymbolSettings(id));
        // Type 0 on this dataset stands unless the current binding or, failing that, a remembered
        // one supplies a type. The contains test also keeps operator[] from adding an entry to
        // labelSchemes.
        LabelSettings label { 0, id };
        if (labelScheme.GetDataId() == id)
            label = LabelSettingsOf(labelScheme);
        else if (labelSchemes.contains(id))
            label = LabelSettingsOf(labelSchemes[id]);
        labelSettingsMap[id] = label;
    }

    // The DataId() entries are what the getters find when a current binding follows no dataset.
    // They are written for every layer, with or without datasets.
    fillSettingsMap[DataId()] = fillColorScheme.IsValid() ? ColorSettings() : fillColorScheme.GetSettings();
    lineSettingsMap[DataId()] = lineColorScheme.IsValid() ? BlackLine(ColorSettings()) : lineColorScheme.GetSettings();
    SizeSettings noSize;
    // Only a size binding without a dataset describes this entry. One that follows a dataset was
    // already stored under that dataset, so the entry here keeps the defaults.
    if (kind != Raster && !sizeBinding.GetDataId().isValid())
        noSize = sizeBinding.GetSettings();
    sizeSettingsMap[DataId()] = noSize;
    symbolSettingsMap[DataId()] = symbolScheme.GetDataId().isValid() ? SymbolSettings() : symbolScheme.GetSettings();
    labelSettingsMap[DataId()] =
        labelScheme.GetDataId().isValid() ? LabelSettings() : LabelSettings { labelScheme.GetType(), DataId() };

    // Each current id has to be a key of its map, or the matching getter raises an internal error.
    // No dataset gives DataId(), which was filled above; a followed dataset is a key when the
    // geography lists it.
    currentFillColorDataId = CurrentColorId(fillColorScheme, "fillColorScheme.GetDataIds().size() < 2");
    currentLineColorDataId = CurrentColorId(lineColorScheme, "lineColorScheme.GetDataIds().size() < 2");
    currentSizeDataId = kind == Raster ? DataId() : sizeBinding.GetDataId();
    currentLabelDataId = labelScheme.GetDataId();
    currentSymbolDataId = symbolScheme.GetDataId();
    ReadRasterSettings(datasets);
}

void MLayerProperties::ReadRasterSettings(const QList<DataId>& datasets)
{
    // Runs for vector layers too, so rasterSettingsMap has its entries whatever the kind.
    for (const DataId& id : datasets)
        rasterSettingsMap[id] =
            Preferred(rasterColorScheme, rasterColorSchemes, id, rasterColorScheme.UsesDataId(id), ColorSettings(id));
    rasterSettingsMap[DataId()] = rasterColorScheme.IsValid() ? ColorSettings() : rasterColorScheme.GetSettings();
    currentRasterDataId = CurrentColorId(rasterColorScheme, "rasterColorScheme.GetDataIds().size() < 2");
}

ColorSettings& MLayerProperties::GetCurrentFillSettings()
{
    return Current(fillSettingsMap, currentFillColorDataId, "fillSettingsMap.contains(currentFillColorDataId)");
}

ColorSettings& MLayerProperties::GetCurrentLineSettings()
{
    return Current(lineSettingsMap, currentLineColorDataId, "lineSettingsMap.contains(currentLineColorDataId)");
}

SizeSettings& MLayerProperties::GetCurrentSizeSettings()
{
    return Current(sizeSettingsMap, currentSizeDataId, "sizeSettingsMap.contains(currentSizeDataId)");
}

LabelSettings& MLayerProperties::GetCurrentLabelSettings()
{
    return Current(labelSettingsMap, currentLabelDataId, "labelSettingsMap.contains(currentLabelDataId)");
}

SymbolSettings& MLayerProperties::GetCurrentSymbolSettings()
{
    return Current(symbolSettingsMap, currentSymbolDataId, "symbolSettingsMap.contains(currentSymbolDataId)");
}

ColorSettings& MLayerProperties::GetCurrentRasterSettings()
{
    return Current(rasterSettingsMap, currentRasterDataId, "rasterSettingsMap.contains(currentRasterDataId)");
}

void MLayerProperties::BuildSchemes()
{
    if (kind == Raster) {
        const ColorSettings& settings = GetCurrentRasterSettings();
        // 64 stays in force when the settings name no dataset or its source is not an
        // MRasterDataSource. Only the true colour scheme uses the value.
        int bitDepth = 64;
        if (!settings.ids.isEmpty()) {
            const auto* source = dynamic_cast<MRasterDataSource*>(ProjectDatasets::DataSource(settings.ids.first()));
            if (source)
                bitDepth = source->GetRasterBitDepth(settings.ids.first());
        }
        // The holder keeps the new scheme alive until the binding has been constructed from it.
        const SchemeHolder<MColorScheme> scheme = BuildColorScheme(settings, bitDepth);
        rasterColorScheme = MLayerColorScheme(scheme.get(), settings.ids, settings.interpolate);
        // A raster layer stops here, so its label, fill, size, symbol and line bindings stay as
        // they were.
        return;
    }
    // Only the dataset is taken from the label settings; the scheme is a new MSimpleLabelScheme
    // each time.
    labelScheme =
        MLayerLabelScheme(SchemeHolder<MLabelScheme>(new MSimpleLabelScheme()).get(), GetCurrentLabelSettings().id);
    if (kind == Points || kind == Polygons) {
        const ColorSettings& fill = GetCurrentFillSettings();
        fillColorScheme = MLayerColorScheme(BuildColorScheme(fill, 64).get(), fill.ids, fill.interpolate);
    }
    const SizeSettings& size = GetCurrentSizeSettings();
    // The temporary holder lives to the end of this statement, so the binding must retain the
    // scheme while it is being constructed.
    const MLayerSizeScheme sizes(BuildSizeScheme(size).get(), size.id, size.interpolate);
    if (kind == Points) {
        pointSizeScheme = sizes;
        const SymbolSettings& symbol = GetCurrentSymbolSettings();
        symbolScheme = MLayerSymbolScheme(symbol.id, BuildSymbolScheme(symbol).get(), symbol.interpolate);
    } else {
        // Lines and polygons share this branch: the sizes become widths, and the line colour is
        // rebuilt instead of a symbol.
        lineWidthScheme = sizes;
        const ColorSettings& line = GetCurrentLineSettings();
        lineColorScheme = MLayerColorScheme(BuildColorScheme(line, 64).get(), line.ids, line.interpolate);
    }
}

SchemeHolder<MColorScheme> MLayerProperties::BuildColorScheme(const ColorSettings& settings, int bitDepth)
{
    const UniColorSettings& uni = settings.uniSettings;
    // A kept hue-saturation binding comes back as it was, over its two datasets.
    if (settings.type == MColorScheme::HueSaturation && settings.kept.GetScheme())
        return SchemeHolder<MColorScheme>(settings.kept.GetScheme());
    // Tested after the kept case, whose two datasets would fail it. A HueSaturation type without a
    // kept scheme goes on to the switch and ends in the default branch.
    VELT_ASSERT_MSG(settings.ids.size() <= 1, "settings.ids.size() <= 1");
    switch (settings.type) {
    case MColorScheme::Single:
        // Transparent overrides the stored colour, brush and pen, which remain in the settings for
        // when it is switched off.
        return SchemeHolder<MColorScheme>(uni.transparent ? new MSingleColorScheme(QColor(), 0, 0)
                                                          : new MSingleColorScheme(uni.color, uni.brush, uni.pen));
    case MColorScheme::Continuous:
        // Colours and values are parallel lists, so three values need exactly three colours.
        VELT_ASSERT_MSG(uni.continuousColors.size() == uni.continuousValues.size(),
                        "settings.uniSettings.continuousColors.size() == settings.uniSettings.continuousValues.size()");
        return SchemeHolder<MColorScheme>(new MContinuousColorScheme(uni.continuousValues, uni.continuousPalette,
                                                                     uni.continuousColors, uni.continuousClassType,
                                                                     uni.brush, uni.pen));
    case MColorScheme::Classified: {
        auto* scheme = new MClassifiedColorScheme(uni.classifiedPalette, uni.classes);
        // The class type is not a constructor argument, so it has to be set separately for the
        // scheme to carry the chosen one.
        scheme->SetClassType(uni.classType);
        return SchemeHolder<MColorScheme>(scheme);
    }
    case MColorScheme::Categorical:
        return SchemeHolder<MColorScheme>(new MCategoricalColorScheme(uni.categories, uni.categoricalPalette));
    case MColorScheme::TrueColor: return SchemeHolder<MColorScheme>(new MTrueColorScheme(bitDepth));
    default: VELT_FAIL("Invalid color scheme");
    }
}

SchemeHolder<MSizeScheme> MLayerProperties::BuildSizeScheme(const SizeSettings& settings)
{
    switch (settings.type) {
    case MSizeScheme::Single: return SchemeHolder<MSizeScheme>(new MSingleSizeScheme(settings.singleSize));
    case MSizeScheme::Classified: {
        auto* scheme = new MClassifiedSizeScheme(settings.classes);
        // As with classified colours, the classes go in through the constructor and the class type
        // follows.
        scheme->SetClassType(settings.classType);
        return SchemeHolder<MSizeScheme>(scheme);
    }
    case MSizeScheme::Categorical: return SchemeHolder<MSizeScheme>(new MCategoricalSizeScheme(settings.categories));
    default: VELT_FAIL("Invalid size scheme");
    }
}

SchemeHolder<MSymbolScheme> MLayerProperties::BuildSymbolScheme(const SymbolSettings& settings)
{
    switch (settings.type) {
    case MSymbolScheme::Single: return SchemeHolder<MSymbolScheme>(new MSingleSymbolScheme(settings.singleSymbol));
    case MSymbolScheme::Classified: {
        auto* scheme = new MClassifiedSymbolScheme(settings.classes);
        scheme->SetClassType(settings.classType);
        return SchemeHolder<MSymbolScheme>(scheme);
    }
    case MSymbolScheme::Categorical:
        return SchemeHolder<MSymbolScheme>(new MCategoricalSymbolScheme(settings.categories));
    default: VELT_FAIL("Invalid symbol scheme");
    }
}
