#pragma once
// A complete copy of one map layer's display state for the property dialogs: its scheme bindings
// (current ones and its memory of them per dataset), its selection and missing-value display
// values, and per dataset of its geography one editable settings record for each scheme kind.
// The dialogs edit the settings, BuildSchemes turns the current ones into new bindings, and the
// layer takes the record back in one step.

#include "DataId.h"
#include "schemes/ColorSettings.h"
#include "schemes/LabelSettings.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerLabelScheme.h"
#include "schemes/MLayerSizeScheme.h"
#include "schemes/MLayerSymbolScheme.h"
#include "schemes/SizeSettings.h"
#include "schemes/SymbolSettings.h"

#include <QColor>
#include <QMap>
#include <QString>

class MGeoData;
class MLayer;

class MLayerProperties
{
public:
    enum Kind { Points = 0, Lines = 1, Polygons = 2, Raster = 3 };

    MLayerProperties();
    // Reads a layer: its bindings, maps, display values, name, kind and visibility, then the
    // settings of every dataset of its geography (none for a layer without geography).
    explicit MLayerProperties(const MLayer& layer);

    // Builds the settings maps and current DataIds from the bindings, maps and kind already in the
    // record (as the layer copies them in) and the datasets of the layer's geography, whose
    // "Color scheme" metadata may describe a dataset's colouring. A current colour binding that
    // follows two or more datasets is an internal error, except a hue-saturation binding, which
    // is carried whole under its first dataset.
    void ReadSettings(MGeoData* geography);

    ColorSettings& GetCurrentFillSettings();
    ColorSettings& GetCurrentLineSettings();
    SizeSettings& GetCurrentSizeSettings();
    LabelSettings& GetCurrentLabelSettings();
    SymbolSettings& GetCurrentSymbolSettings();
    ColorSettings& GetCurrentRasterSettings();

    // New current bindings from the current settings: the raster colours of a raster layer; the
    // labels, fill (points, polygons), sizes or widths, symbols (points) and line colours (lines,
    // polygons) of the others. The remembered bindings and display values stay.
    void BuildSchemes();

    // New schemes, held until a binding retains them; settings they cannot describe are internal
    // errors ("Invalid color scheme", "Invalid size scheme", "Invalid symbol scheme").
    static SchemeHolder<MColorScheme> BuildColorScheme(const ColorSettings& settings, int bitDepth);
    static SchemeHolder<MSizeScheme> BuildSizeScheme(const SizeSettings& settings);
    static SchemeHolder<MSymbolScheme> BuildSymbolScheme(const SymbolSettings& settings);

    QMap<DataId, MLayerColorScheme> fillColorSchemes;
    QMap<DataId, MLayerColorScheme> rasterColorSchemes;
    QMap<DataId, MLayerLabelScheme> labelSchemes;
    QMap<DataId, MLayerColorScheme> lineColorSchemes;
    QMap<DataId, MLayerSizeScheme> pointSizeSchemes;
    QMap<DataId, MLayerSizeScheme> lineWidthSchemes;
    QMap<DataId, MLayerSymbolScheme> symbolSchemes;
    MLayerColorScheme fillColorScheme;
    MLayerColorScheme lineColorScheme;
    MLayerSizeScheme lineWidthScheme;
    MLayerSizeScheme pointSizeScheme;
    MLayerSymbolScheme symbolScheme;
    MLayerLabelScheme labelScheme;
    MLayerColorScheme rasterColorScheme;

    // Polygon selection: 0 by centroid, 1 by bounding rectangle, 2 by overlap.
    int selectionMode = 0;
    QColor selectedLineColor;
    QColor selectedFillColor;
    int selectedFillPattern = 0;
    // The pen style of selected outlines; carried for the layer, not read here.
    int selectedLineStyle = 0;
    bool drawSelectedFill = true;
    bool drawSelectedLine = true;
    bool drawSelectedLineWidth = true;
    bool drawSelectedPointSize = true;
    int selectedPointSize = 0;
    int selectedLineWidth = 0;
    bool linkMissingAttributes = true;
    bool hideMissingObjects = true;
    QColor missingFillColor;
    QColor missingLineColor;
    int missingFillPattern = 0;
    int missingLineStyle = 0;
    int missingLineWidth = 0;
    int missingPointSize = 0;
    int missingSymbol = 0;
    // The colour of selected raster cells; carried for the layer, not read here.
    QColor selectedRasterColor;
    QColor rasterMissingColor;
    int kind = Points;
    QString name;
    // The user typed the name instead of keeping the proposed one.
    bool nameSetByUser = false;
    bool visible = false;

    DataId currentFillColorDataId;
    DataId currentLabelDataId;
    DataId currentLineColorDataId;
    DataId currentSizeDataId;
    DataId currentSymbolDataId;
    DataId currentRasterDataId;

    QMap<DataId, ColorSettings> fillSettingsMap;
    QMap<DataId, ColorSettings> lineSettingsMap;
    QMap<DataId, SizeSettings> sizeSettingsMap;
    QMap<DataId, SymbolSettings> symbolSettingsMap;
    QMap<DataId, LabelSettings> labelSettingsMap;
    QMap<DataId, ColorSettings> rasterSettingsMap;

private:
    void ReadRasterSettings(const QList<DataId>& datasets);
    ColorSettings FillSettings(MGeoData* geography, const DataId& id) const;
    const MLayerSizeScheme& CurrentSizeBinding() const;
    const QMap<DataId, MLayerSizeScheme>& SizeBindings() const;
};
