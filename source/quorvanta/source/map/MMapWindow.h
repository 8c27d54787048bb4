#pragma once
// The map of the application: geographies as stacked layers on a map canvas, animated through
// time, with a legend dock and an inspect dock, its "&Map" menu and "Map tools" toolbar, the
// selection count in the status bar, and its "mapw" project record. It makes the layers of the
// geographies it is given (with their default colouring), wires them into the window (legend, time
// span, realizations, the selection shared with every view of a geography) and follows changes of
// the project's data.

#include "DataId.h"
#include "TimeStamp.h"
#include "frames/MAnimatedCanvasWindow.h"
#include "layers/MLayerProperties.h"
#include "legend/MapLegendOwner.h"

#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>

class MDataSource;
class MDockWidget;
class MGeoData;
class MGeoLayer;
class MLayer;
class MListPane;
class MMapCanvas;
class MMapLayer;
class MQueryWindow;
class QAction;
class QDockWidget;
class QMenu;

class MMapWindow : public MAnimatedCanvasWindow, public MapLegendOwner
{
    Q_OBJECT

public:
    explicit MMapWindow(TimeFormat format);
    ~MMapWindow() override;

    // The view registry's creator for "mapw": dates and times, the record supplies the rest.
    static MSerial* Create();

    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;
    int GetSerialId() const override { return Tag("mapw"); }

    // Shows the window after a project's views are read.
    void ShowView() override;

    void InitializeWindow() override;
    void RemoveLayers(const QList<MGeoLayer*>& layers) override;
    // The right-click menu: inspecting, zooming to the selection, the selection commands, removing
    // selected objects, the neighbours through a weight set, copying and printing.
    void ShowContextMenu(QMenu* menu) override;
    bool UsesGeography(MGeoData* geography) const override;
    bool UsesDataSource(MDataSource* source) const override;
    void SetRealization(int realization) override;
    // The largest realization count of the datasets the layers show, at least 1.
    void UpdateRealizationCount() override;
    int GetRealizationCount() const { return mRealizationCount; }
    // The animation controls, then toolbar and menu without the animation entries when hidden.
    void ShowAnimationControls(bool hide) override;
    // Rebuilds toolbar and menu; a static map offers no animation export.
    virtual void SetupToolBarAndMenu(bool isStatic);
    void SetupToolBarAndMenu() override { SetupToolBarAndMenu(mStatic); }
    void UpdateTime(qint64 time, bool force) override;

    MMapCanvas* GetMapCanvas() const { return mMapCanvas; }
    MListPane* GetLegendPane() const { return mLegendPane; }
    // The widget of the "Inspect data" dock.
    MQueryWindow* GetQueryWindow() const { return mQueryWindow; }
    QList<MGeoLayer*> GetGeoLayers() const;
    int IndexOfLayer(MLayer* layer) const;
    QMenu* GetMapMenu() const { return mMapMenu; }
    QAction* GetLegendAction() const { return mLegendAction; }
    QString GetSelectionText() const { return mSelectionText; }
    // The user typed the map's name in its properties rather than keeping the proposed one.
    bool mapNameSetByUser = false;

    // A new layer of the geography with its default colouring for the dataset (-1: none); null
    // when its creation fails or is cancelled.
    static MMapLayer* CreateLayer(MGeoData* geography, const QString& name, const DataId* dataset);

    // Layers with given properties (a rebuilt layer, a layer dropped from another map).
    virtual MLayer* AddRasterLayer(MGeoData* geography, const MLayerProperties& properties, int position);
    virtual MLayer* AddVectorLayer(MGeoData* geography, const MLayerProperties& properties, int position);
    virtual MLayer* AddGeographyWithProperties(MGeoData* geography, const MLayerProperties& properties, int position);
    // Layers coloured by a dataset (-1: none); null when the layer could not be made.
    virtual MLayer* AddRasterGeography(MGeoData* geography, const QString& name, DataId* dataset, int position);
    virtual MLayer* AddVectorGeography(MGeoData* geography, const QString& name, DataId* dataset, int position);
    virtual MLayer* AddGeography(MGeoData* geography, const QString& name, DataId* dataset, int position);
    // Wires a layer of the canvas into the window.
    virtual void AddLayer(MGeoLayer* layer);
    virtual void UpdateTimeBounds();

    // What the legend asks of its map.
    LayerCanvasHost* GetLegendCanvas() const override;
    TimeFormat GetLegendTimeFormat() const override { return GetTimeFormat(); }
    void ShowLegendLayerProperties(MLayer* layer, int tab) override;
    void AddLegendLayerCopy(MGeoData* geography, const MLayerProperties& properties, int position) override;
    void AddLegendGeography(MGeoData* geography, const QString& layerName, const DataId& dataset,
                            int position) override;

public slots:
    void RemoveLayerSlot(MLayer* layer);
    void CopyToClipboard() override;
    // The animation-export dialog, then the frames of the map through the chosen times.
    void ExportMovie() override;
    void Print() override;
    void showHideLegend();

protected slots:
    // The map properties on the page last shown, for the layer (none: the first of the map).
    void ShowLayerProperties(MLayer* layer) override;
    void ShowLayerSlot(MLayer* layer);
    void HideLayerSlot(MLayer* layer);
    void LayerChangedSlot(MLayer* layer) override;
    void DockWindowClosed(MDockWidget* dock);
    void GeographyChanged(MGeoData* geography) override;
    // Before a merge replaces the geography's store: its layers drop their items, and are rebuilt
    // when the change or a change of datasets is announced.
    void GeographyWillChange(MGeoData* geography);
    void GeographyDying(MGeoData* geography) override;
    void DatasetsAddedSlot(const QList<DataId>& ids, bool makeVisible) override;
    void DatasetsDyingSlot(const QList<DataId>& ids) override;
    void DatasetsChangedSlot(const QList<DataId>& ids) override;
    void DatasetNameChangedSlot(const DataId& id, const QString& name) override;
    void SuspendDataUsageSlot(MDataSource* source) override;
    void ResumeDataUsageSlot(MDataSource* source) override;
    void ObjectsWillBeRemovedSlot(int geographyId, const QSet<int>& objects) override;
    void ObjectsWereRemovedSlot(int geographyId, const QSet<int>& objects) override;
    void WeightSetRemovedSlot(MGeoData* geography, qint32 id) override;
    // The inspect flow: the canvas asks for the dock, then for the values at a point.
    void PrepareQueryWindowSlot();
    void SetQueryLocationSlot(double x, double y);
    void UpdateQueryInformationSlot(const QPointF& queryPt);
    void ClearQueryInformationSlot(MGeoLayer* layer);
    void LayerOrderChangedSlot();
    void selectionChangedSlot() override;

private:
    // A map read from a project file took the size and place its frame had in another main window,
    // perhaps on a larger screen or beside narrower docks: it is moved and sized to lie inside the
    // workspace and to take at least half its width and height, and its legend made readable.
    void FitIntoWorkspace();
    // The legend as wide as its layer names and its title need, as far as that leaves the map at
    // least half the window.
    void FitLegend();
    int LegendWidthNeeded() const;
    // Widens the inspect dock to show names and values side by side, the map's frame growing into
    // free room of the workspace so that the map keeps the width it had before the dock opened.
    void GiveQueryDockRoom(int canvasWidth);
    // The time span of a stamp: an exclusive start moves up by one, an exclusive end down by one.
    void TakeTimeSpan(const TimeStamp& stamp);
    // The toolbar shows the span, the current time and the step for the span.
    void ShowTimeSpan(bool newStep);
    // Time state after a geography coloured by a dataset joined the canvas.
    void SetTimeAfterGeography(MGeoLayer* layer, bool canvasWasStatic, MGeoData* geography, const DataId* dataset,
                               bool raster);
    // Time state after a layer with given properties joined the canvas.
    void SetTimeAfterLayer();
    // True when no layer of the canvas changes over time.
    bool CanvasIsStatic() const;
    // A new layer of the geography coloured by the dataset, wired in at the position, with the time
    // state that a new geography sets.
    MLayer* AddColouredGeography(MGeoData* geography, const QString& name, DataId* dataset, int position, bool raster);
    // A new layer of the geography given the properties, wired in at the position; null when it
    // could not be made.
    MLayer* AddLayerWithProperties(MGeoData* geography, const MLayerProperties& properties, int position, bool raster);
    // Whether every layer's geography has a time format this window can show.
    bool ShowsTimesOf(const QList<MGeoLayer*>& layers) const;
    // Removes the layer and makes it again from its properties at its position, keeping its link
    // to the geography's selection.
    void RebuildLayer(MGeoLayer* layer, int position);
    void ShowStatusText();
    // The inspect window's layer entries made again for the shown layers, in the canvas's order.
    void RelistQueryLayers();
    // The inspect window, when it shows, asked again at its point for the map's time and realization.
    void RequeryShownValues();
    // The canvas's geography layers, as the inspect window takes them.
    QList<MLayer*> QueryLayers() const;
    // Puts the legend pane into the "Map legend" dock.
    void SetLegendPane(MListPane* pane);
    // Reads an older layout's dock record and applies it to the dock; a position outside 1 to 5
    // marks the stream corrupt.
    void ReadDockRecord(QDataStream& stream, QDockWidget* dock, bool withVisibility);
    void CloseMap();

    MMapCanvas* mMapCanvas = nullptr;
    MListPane* mLegendPane = nullptr;
    MQueryWindow* mQueryWindow = nullptr;
    MDockWidget* mLegendDock = nullptr;
    QDockWidget* mQueryDock = nullptr;
    // The map's width before the hidden inspect dock opened, while the dock waits for its first
    // values; -1 otherwise.
    int mCanvasWidthBeforeInspect = -1;
    QAction* mLegendAction = nullptr;
    QMenu* mMapMenu = nullptr;
    QAction* mCopyAction = nullptr;
    QAction* mExportAction = nullptr;

    int mRealizationCount = 1;
    int mRealization = 0;
    bool mStatic = true;
    QString mSelectionText;
    // Layers whose items went with their geography's store, waiting for their rebuild.
    QSet<MGeoLayer*> mStaleLayers;
    // The page of the map properties last shown.
    int mPropertiesTab = 1;
};
