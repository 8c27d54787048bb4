/*
 * Opens map windows and adds layers to them, for the New map dialog and for requests that come
 * with ids and schemes. The public entry points look up what they were given and go through
 * NewMapWindow for a new layer; it checks the geography, makes a window if none was given, adds
 * the layer and clears up after a failure. Schemes and weight links are then put on the layer it
 * returns. The map pointer is passed by reference and can come back filled or null, so its value
 * from before the call must not be relied on.
 */
#include "shell/MapRequests.h"

#include "AdjacencySet.h"
#include "ApplicationNames.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "base/ErrorReporting.h"
#include "dataview/MDataView.h"
#include "layers/MGeoLayer.h"
#include "layers/MMapLayer.h"
#include "map/MMapWindow.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/SchemesFromInfo.h"
#include "shell/Controller.h"
#include "shell/MNewMapDlg.h"
#include "velt_error.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

const QString kMapPrefix = QStringLiteral("Map: ");

// The functions here have no tr() of their own, so their texts are looked up under the Controller
// context and must be translated there.
QString Tr(const char* text) { return QCoreApplication::translate("Controller", text); }

void Warn(const QString& title, const QString& text) { Controller::warningBox(title, text); }

// Dates mix with dates and times; any other pair of formats must be equal.
bool FormatsMix(TimeFormat a, TimeFormat b)
{
    return a == b || ((a == DateOnly || a == DateAndTime) && (b == DateOnly || b == DateAndTime));
}

// Null when the map has no parent or one of another type, so each use checks the result.
QMdiSubWindow* SubWindowOf(MMapWindow* map) { return qobject_cast<QMdiSubWindow*>(map->parentWidget()); }

// A window made by this request that ends up without a layer goes again.
void DropNewWindow(Controller& controller, MMapWindow*& map)
{
    if (!map)
        return;
    QMdiSubWindow* sub = SubWindowOf(map);
    if (sub) {
        controller.GetWorkspace()->removeSubWindow(sub);
        sub->deleteLater();
    }
    map->close();
    // The pointer is cleared through the reference, so the caller sees that no window is left.
    map = nullptr;
}

void SetMapTitle(MMapWindow* map, const QString& mapName)
{
    if (mapName.isEmpty())
        return;
    // The prefix is not doubled: "Counties" becomes "Map: Counties", while "Map: Counties" stays
    // as it is.
    const QString title = mapName.startsWith(kMapPrefix) ? mapName : kMapPrefix + mapName;
    map->setWindowTitle(title);
    // The sub-window needs the title too, because MNewMapDlg reads a map's name from the parent
    // widget.
    if (QMdiSubWindow* sub = SubWindowOf(map))
        sub->setWindowTitle(title);
}

// The pairs of neighbours of the weight set at the time, each pair once.
QVector<QPair<int, int>> WeightSetPairs(MGeoData* geography, int weightSetId, qint64 time)
{
    QVector<QPair<int, int>> pairs;
    AdjacencySet* set = geography->GetSpatialWeightSet(weightSetId);
    // Weights are calculated here when the geography has none for this time yet; if that fails,
    // there are no pairs.
    if (!set
        || (!geography->HasSpatialWeightSetAtTime(weightSetId, double(time))
            && !set->PrecalculateSpatialWeights(time, false)))
        return pairs;
    const unsigned count = geography->GetObjectCount();
    // A pair is taken from its lower-numbered side: object 3 with neighbour 7 gives (3, 7), while
    // object 7 with neighbour 3 is passed over, and so is an object listed as its own neighbour.
    for (unsigned object = 0; object < count; ++object)
        for (const neighborDatum& neighbour : geography->GetSpatialWeightsForObject(weightSetId, double(time), object))
            if (neighbour.id > int(object))
                pairs.append({ int(object), neighbour.id });
    return pairs;
}

} // namespace

MMapWindow* MapRequests::MapWindow(const Controller& controller, int viewId)
{
    // An unknown id and a view that is not a map both give null.
    return qobject_cast<MMapWindow*>(controller.GetViews().value(viewId, nullptr));
}

// The checks come first and the window after them, so a refused geography opens no window. A null
// map asks for a new one, which is stored in map as soon as it exists; the cleanup after the
// command relies on that when a later step yields no layer.
MLayer* MapRequests::NewMapWindow(Controller& controller, const QString& layerName, int position, MGeoData* geography,
                                  MMapWindow*& map, const QString& mapName, const DataId& dataset)
{
    // Taken before the command, since map is no longer null once the window is made.
    const bool made = map == nullptr;
    MLayer* layer = nullptr;
    // A return in here ends just the lambda; the cleanup below still follows and finds layer null.
    const bool ran = ErrorReporting::RunCommand(QStringLiteral("creating a map"), [&] {
        auto* vector = qobject_cast<MVectorData*>(geography);
        auto* raster = qobject_cast<MRasterData*>(geography);
        VELT_ASSERT_MSG(vector || raster, "vd or rd");
        if (map && !FormatsMix(map->GetTimeFormat(), geography->GetTheTimeFormat())) {
            Warn(applicationName,
                 Tr("The geography could not be added to the map because the time formats are not compatible"));
            return;
        }
        // When a map of dates is joined by a geography of dates and times, or the reverse, the map
        // goes over to DateAndTime, the format that can hold both.
        if (map && map->GetTimeFormat() != geography->GetTheTimeFormat())
            map->SetTimeFormat(DateAndTime);
        DataId shown = dataset;
        // A raster without a valid dataset falls back to its first one. For a vector geography the
        // invalid id is passed on as it is.
        if (raster && !shown.isValid()) {
            const QList<DataId> ids = geography->GetDataSource()->GetDatasetIds();
            if (ids.isEmpty()) {
                Warn(Tr("Raster map creation"), Tr("There are no raster datasets available to display"));
                return;
            }
            shown = ids.first();
        }
        if (!map) {
            map = new MMapWindow(geography->GetTheTimeFormat());
            // The workspace takes the window into a sub-window of its own and shows it.
            controller.AddView(map);
            map->show();
            controller.SizeNewView(map, QSize(raster ? 500 : 600, 300));
            if (QMdiSubWindow* sub = SubWindowOf(map)) {
                sub->setWindowIcon(QIcon(QStringLiteral(":/visualization images/map_trans.png")));
            }
            QCoreApplication::processEvents();
        }
        // This applies to a joined map as well, so a non-empty name retitles a map that already
        // has layers.
        SetMapTitle(map, mapName);
        if (vector && geography->GetMetaData()["Usage"].toString() == QStringLiteral("Dummy"))
            Warn(applicationName,
                 Tr("Warning! This geography was created ad-hoc to host datasets imported from a Quorvanta 1.0 "
                    "problem file.  It does not represent the original geography associated with the data or "
                    "spatial weights"));
        // shown is a local of the lambda, so the address passed here is valid only until the
        // lambda returns.
        layer = map->AddGeography(geography, layerName, &shown, position);
        if (!layer)
            return;
        // While all views are linked, the map moves to the time of the first animated view; a
        // negative value leaves its time alone.
        const qint64 linked = controller.AreAllViewsLinked() ? controller.GetFirstAnimatedViewTime() : -1;
        if (linked >= 0)
            map->SetCurrentTime(linked);
        if (QMdiSubWindow* sub = SubWindowOf(map))
            controller.GetWorkspace()->setActiveSubWindow(sub);
        // Reached when a layer was added, so a refusal does not mark the project as changed.
        controller.MarkProjectDirty();
    });
    // Clears up a map left without layers. One made here is dropped and map becomes null; one that
    // was there before is closed only when RunCommand returned false. A map that holds other
    // layers stays open.
    if (!layer && map && map->GetGeoLayers().isEmpty() && (made || !ran)) {
        if (made)
            DropNewWindow(controller, map);
        else if (QMdiSubWindow* sub = SubWindowOf(map))
            sub->close();
    }
    return ran ? layer : nullptr;
}

MLayer* MapRequests::ShowNewMapDialog(Controller& controller, const QString& title)
{
    int preselectedDataset = -1;
    MGeoData* preselected = nullptr;
    if (MDataView* tree = controller.GetDataView()) {
        const QList<DataId> selected = tree->GetSelectedDatasets();
        if (!selected.isEmpty()) {
            preselectedDataset = selected.first();
            preselected = controller.GetGeography(selected.first().GeoId());
        } else {
            preselected = controller.GetGeography(tree->GetSelectedGeographyId());
        }
    }
    // A geography that is not a vector one is not preselected; the dialog then starts at its first
    // entry.
    if (preselected && !controller.GetVectorGeography(preselected->GetId()))
        preselected = nullptr;
    MNewMapDlg dialog(preselectedDataset, controller.GetGeoData(), controller.GetViews(), preselected, &controller);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    MGeoData* geography = controller.GetGeography(dialog.GetGeographyId());
    if (!geography)
        return nullptr;
    const QString layerName = dialog.GetLayerName().isEmpty() ? geography->GetName() : dialog.GetLayerName();
    MMapWindow* map = nullptr;
    // -1 is the new map entry and leaves map null, which makes NewMapWindow open a window.
    if (dialog.GetMapViewId() != -1) {
        VELT_ASSERT_MSG(controller.GetViews().contains(dialog.GetMapViewId()), "mViews.contains(viewId)");
        map = MapWindow(controller, dialog.GetMapViewId());
        if (!map)
            return nullptr;
    }
    MLayer* layer =
        NewMapWindow(controller, layerName, 0, geography, map, dialog.GetMapName(), DataId(dialog.GetDatasetId()));
    // Tested again because NewMapWindow fills map for a new window and sets it back to null when
    // it drops that window.
    if (map)
        map->SetCreationFlag(dialog.IsMapNameEdited());
    if (layer)
        layer->SetNameSetByUser(dialog.IsLayerNameEdited());
    return layer;
}

void MapRequests::ApplyRequestedSchemes(MLayer* layer, MGeoData* geography, const ColorSchemeInfo& colors,
                                        const ColorSchemeInfo& outlineColors, const SymbolSchemeInfo& symbols)
{
    // A raster takes the colours alone; the outline and symbol schemes of the request are not used
    // for it.
    if (qobject_cast<MRasterData*>(geography)) {
        layer->SetRasterColorScheme(CreateColorSchemeFromInfo(colors));
        return;
    }
    layer->SetFillColorScheme(CreateColorSchemeFromInfo(colors));
    layer->SetLineColorScheme(CreateColorSchemeFromInfo(outlineColors));
    layer->SetSymbolScheme(CreateSymbolSchemeFromInfo(symbols));
}

int MapRequests::CreateMapWindow(Controller& controller, int geographyId, qint64 time, const QString& methodTitle,
                                 const ColorSchemeInfo& colors, const ColorSchemeInfo& outlineColors,
                                 const SymbolSchemeInfo& symbols)
{
    MGeoData* geography = controller.GetGeography(geographyId);
    if (!geography) {
        controller.AddToLog(QStringLiteral("Map could not be generated (invalid geography id)"), true);
        return -1;
    }
    // A request without datasets names its layer after the geography.
    QString layerName = geography->GetName();
    if (!colors.dataIds.isEmpty() && geography->GetDataSource())
        layerName = geography->GetDataSource()->GetDisplayName(colors.dataIds.first());
    MMapWindow* map = nullptr;
    // The layer starts without a dataset of the request; the datasets come with the schemes
    // applied further down.
    MLayer* layer = NewMapWindow(controller, layerName, 0, geography, map, geography->GetName(), DataId());
    if (!layer || !map)
        return -1;
    // A method names what its map shows ("PC 1"); the window is made first under the geography's name,
    // as every new map is, so that the title chosen here is unique against the other views only.
    const QString name = methodTitle.isEmpty() ? geography->GetName() : methodTitle;
    const QString title = controller.GetUniqueViewTitle(kMapPrefix + name);
    map->setWindowTitle(title);
    map->setObjectName(title);
    if (QMdiSubWindow* sub = SubWindowOf(map))
        sub->setWindowTitle(title);
    ApplyRequestedSchemes(layer, geography, colors, outlineColors, symbols);
    // Set after NewMapWindow, so that the requested time replaces the linked time it may have
    // chosen.
    map->SetCurrentTime(time);
    return map->GetViewId();
}

bool MapRequests::CreateMapLayer(Controller& controller, int mapId, int geographyId, const ColorSchemeInfo& colors,
                                 const ColorSchemeInfo& outlineColors, const SymbolSchemeInfo& symbols)
{
    MGeoData* geography = controller.GetGeography(geographyId);
    if (!geography) {
        controller.AddToLog(QStringLiteral("Map layer could not be generated (invalid geography id)"), true);
        return false;
    }
    MMapWindow* map = MapWindow(controller, mapId);
    if (!map) {
        controller.AddToLog(QStringLiteral("Map could not be generated (invalid map id)"), true);
        return false;
    }
    // With map set, the layer joins that window. NewMapWindow may still refuse it for its time
    // format, which ends below as false.
    MLayer* layer = NewMapWindow(controller, QString(), 0, geography, map,
                                 QString::fromLocal8Bit(geography->GetName().toLocal8Bit()), DataId());
    if (!layer)
        return false;
    ApplyRequestedSchemes(layer, geography, colors, outlineColors, symbols);
    return true;
}

bool MapRequests::ShowSpatialWeightsInMap(Controller& controller, int mapId, int geographyId, int weightSetId)
{
    MMapWindow* map = MapWindow(controller, mapId);
    if (!map) {
        controller.AddToLog(QStringLiteral("Spatial weight set could not be shown (invalid map id)"), true);
        return false;
    }
    MGeoData* geography = controller.GetGeography(geographyId);
    if (!geography) {
        controller.AddToLog(QStringLiteral("Spatial weight set could not be shown (invalid geography id)"), true);
        return false;
    }
    // The ids are checked before the assertion below, so a wrong id is logged and answered with
    // false.
    if (!geography->GetSpatialWeightSet(weightSetId)) {
        controller.AddToLog(QStringLiteral("Spatial weight set could not be shown (invalid id)"), true);
        return false;
    }
    VELT_ASSERT_MSG(qobject_cast<MVectorData*>(geography), "vd");
    for (MGeoLayer* layer : map->GetGeoLayers()) {
        // The links go to the first layer that uses the geography and the search ends there;
        // without such a layer the answer is false, with no log entry.
        if (!layer->UsesGeography(geography))
            continue;
        auto* mapLayer = qobject_cast<MMapLayer*>(layer);
        VELT_ASSERT_MSG(mapLayer, "maplayer");
        ShowWeightSet(mapLayer, geography, weightSetId, map->GetCurrentTime());
        return true;
    }
    return false;
}

void MapRequests::ShowWeightSet(MMapLayer* layer, MGeoData* geography, int weightSetId, qint64 time)
{
    // The pairs are worked out for the given time alone; another time needs another call.
    layer->ShowPairLinks(WeightSetPairs(geography, weightSetId, time));
}

MLayer* MapRequests::ShowWeightSetInNewMap(Controller& controller, MGeoData* geography, int weightSetId,
                                           const QString& name)
{
    MMapWindow* map = nullptr;
    MLayer* layer = NewMapWindow(controller, name, 0, geography, map, name, DataId());
    auto* mapLayer = qobject_cast<MMapLayer*>(layer);
    // No layer, or one that is not an MMapLayer, is returned as it is, without schemes or links.
    if (!mapLayer || !map)
        return layer;
    if (qobject_cast<MVectorData*>(geography)) {
        mapLayer->SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(QColor(200, 200, 200), 1, 1), DataId()));
        mapLayer->SetLineColorScheme(MLayerColorScheme(new MSingleColorScheme(QColor(0, 0, 0), 1, 1), DataId()));
        mapLayer->SetLineWidthScheme(MLayerSizeScheme(new MSingleSizeScheme(2), DataId(), false));
    }
    ShowWeightSet(mapLayer, geography, weightSetId, map->GetCurrentTime());
    return layer;
}
