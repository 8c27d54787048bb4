/*
 * Ties a map canvas to its legend, its query window and the animation controls, and keeps all of
 * them in step as layers, data and time change. A new layer goes on the canvas first, then
 * AddLayer enters it in the legend and the query window, and after that the time span is worked
 * out. Removal runs the other way, with the canvas last. When data changes, the affected layers
 * are rebuilt from their properties at their old positions. mCurrentTime, mStartTime and mEndTime
 * are shared by these paths, and Restore repeats the same steps for layers read from a project.
 */
#include "map/MMapWindow.h"

#include "frames/DockLayoutCheck.h"
#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "WaitCursor.h"
#include "base/ErrorReporting.h"
#include "base/ProgramServices.h"
#include "frames/MAnimationToolBar.h"
#include "frames/MDockWidget.h"
#include "layers/LayerKind.h"
#include "layers/LayerKindRegistry.h"
#include "layers/LayerWeightSetChoice.h"
#include "layers/MGeoLayer.h"
#include "layers/MMapLayer.h"
#include "legend/MListPane.h"
#include "map/DefaultColorSchemes.h"
#include "map/MMapCanvas.h"
#include "map/MQueryWindow.h"
#include "movie/AnimatedWindowFrames.h"
#include "schemes/MSingleColorScheme.h"
#include "velt_error.h"
#include "layerproperties/MLayerPropertiesDlg.h"
#include "map/MapLayerPropertiesHost.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <new>

namespace {

// From this version on, the docks' places come from the main window state at the end of the
// record. Earlier records hold one dock record per dock, read by ReadDockRecord.
constexpr int kCurrentLayoutVersion = 120000;
// From this version up to the current layout, the dock records and the legend font stand before
// the canvas; in earlier records they follow it.
constexpr int kDockRecordsFirstVersion = 109000;
// Records before this one do not know whether the "Map tools" toolbar was shown.
constexpr int kToolbarShownVersion = 110000;

void MarkDirty()
{
    if (ControllerBase* controller = InstalledController())
        controller->MarkProjectDirty();
}

QString FailureText(const char* task) { return ErrorReporting::CommandFailureText(QString::fromLatin1(task)); }

MLayerColorScheme SingleBlack() { return MLayerColorScheme(new MSingleColorScheme(QColor(0, 0, 0), 1, 1), DataId()); }

// A stamp's inclusive span: whole seconds or whole numbers.
void InclusiveSpan(const TimeStamp& stamp, qint64& start, qint64& end)
{
    if (!stamp.isValid()) {
        start = end = 0;
        return;
    }
    // An open end moves one unit inwards: an open 10 to an open 20 becomes 11 to 19.
    start = stamp.startTime + (stamp.inclusiveStart ? 0 : 1);
    end = stamp.endTime - (stamp.inclusiveEnd ? 0 : 1);
}

} // namespace

MMapWindow::MMapWindow(TimeFormat format) : MAnimatedCanvasWindow(format) { InitializeWindow(); }

MMapWindow::~MMapWindow()
{
    // The menu is made without a parent, and a menu bar does not take ownership of a menu added to
    // it, so it has to be deleted here.
    delete mMapMenu;
    // The legend's rows point at the layers: they go first.
    delete mLegendPane;
    mLegendPane = nullptr;
    if (mMapCanvas)
        mMapCanvas->ShutDownLayers();
}

MSerial* MMapWindow::Create() { return new MMapWindow(DateAndTime); }

void MMapWindow::InitializeWindow()
{
    mMapCanvas = new MMapCanvas();
    setCentralWidget(mMapCanvas);
    // mCanvas and mMapCanvas point to the same canvas. Both are set before the base class's
    // InitializeWindow runs, and the connections to the canvas follow after it.
    mCanvas = mMapCanvas;
    MAnimatedCanvasWindow::InitializeWindow();
    ConnectCanvas(mMapCanvas, this);
    connect(mMapCanvas, &MLayerCanvas::PrepareQueryWindowSignal, this, &MMapWindow::PrepareQueryWindowSlot);
    connect(mMapCanvas, &MLayerCanvas::UpdateQueryInformationSignal, this, &MMapWindow::UpdateQueryInformationSlot);
    SetShowPosition(true);

    mLegendDock = new MDockWidget(tr("Map legend"), this);
    // saveState and restoreState recognise docks by object name. Changing this name, or that of
    // the query dock below, would make saved layouts lose the dock's place.
    mLegendDock->setObjectName(QStringLiteral("Map legend window"));
    mLegendDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                             | QDockWidget::DockWidgetFloatable);
    mLegendDock->setAllowedAreas(Qt::AllDockWidgetAreas);
    SetLegendPane(new MListPane(this));
    mLegendDock->resize(200, 400);
    addDockWidget(Qt::LeftDockWidgetArea, mLegendDock);
    connect(mLegendDock, &MDockWidget::DockWindowClosed, this, &MMapWindow::DockWindowClosed);
    mLegendDock->show();

    mQueryDock = new QDockWidget(tr("Inspect data"), this);
    mQueryDock->setObjectName(QStringLiteral("Inspect window"));
    mQueryDock->setFeatures(mLegendDock->features());
    mQueryDock->setAllowedAreas(Qt::AllDockWidgetAreas);
    mQueryWindow = new MQueryWindow(GetTimeFormat());
    mQueryDock->setWidget(mQueryWindow);
    mQueryDock->resize(290, 400);
    mQueryDock->installEventFilter(mQueryWindow);
    addDockWidget(Qt::RightDockWidgetArea, mQueryDock);
    // The query dock stays hidden until PrepareQueryWindowSlot shows it for the first inspection.
    mQueryDock->hide();

    setWindowIcon(QIcon(QStringLiteral(":/visualization images/map.png")));

    mLegendAction = new QAction(tr("Legend"), this);
    mLegendAction->setCheckable(true);
    mLegendAction->setChecked(true);
    connect(mLegendAction, &QAction::triggered, this, &MMapWindow::showHideLegend);
    mCopyAction = new QAction(tr("Copy\tCtrl+C"), this);
    mCopyAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    connect(mCopyAction, &QAction::triggered, this, &MMapWindow::CopyToClipboard);
    mExportAction = new QAction(QIcon(QStringLiteral(":/file images/export.png")), tr("Export animation"), this);
    connect(mExportAction, &QAction::triggered, this, &MMapWindow::ExportMovie);

    mMapMenu = new QMenu(tr("&Map"));
    mMapMenu->setObjectName(QStringLiteral("Map"));
    // This fills the menu with the legend, copy and export actions, so it has to come after they
    // are made.
    SetupToolBarAndMenu(false);
    menuBar()->addMenu(mMapMenu);
    statusBar()->show();

    if (ProgramServices* services = ProgramServices::Instance())
        connect(&services->Notices(), &GeographyNotices::GeographyWillChange, this, &MMapWindow::GeographyWillChange);
}

void MMapWindow::SetLegendPane(MListPane* pane)
{
    mLegendPane = pane;
    mLegendPane->setObjectName(QStringLiteral("Map legend pane"));
    mLegendDock->setWidget(mLegendPane);
    // Moving, resizing or showing the dock marks the project modified.
    mLegendDock->installEventFilter(mLegendPane);
}

void MMapWindow::SetupToolBarAndMenu(bool isStatic)
{
    mStatic = isStatic;
    const QList<QAction*> tools { GetSelectAction(), GetZoomInAction(), GetZoomOutAction(),    GetZoomToFitAction(),
                                  GetPanAction(),    GetQueryAction(),  GetPropertiesAction(), GetPrintAction() };
    if (QToolBar* toolbar = GetViewToolBar()) {
        toolbar->setWindowTitle(tr("Map tools"));
        // The method runs again whenever ShowAnimationControls is called, so toolbar and menu are
        // emptied and refilled. The actions belong to the window and survive the clearing.
        toolbar->clear();
        toolbar->addActions(tools);
        toolbar->show();
    }
    if (QMenu* toolbars = GetToolbarsMenu(); toolbars && !toolbars->actions().isEmpty())
        toolbars->actions().first()->setText(tr("Map tools"));

    mMapMenu->clear();
    mMapMenu->addAction(mLegendAction);
    mMapMenu->addSeparator();
    mMapMenu->addAction(GetSynchronizeAction());
    mMapMenu->addSeparator();
    // These are the first six tools, from Select to Query; Properties and Print go to the end of
    // the menu. Reordering the list above therefore changes which tools land here.
    mMapMenu->addActions(tools.mid(0, 6));
    mMapMenu->addSeparator();
    mMapMenu->addAction(GetSelectAllAction());
    mMapMenu->addAction(GetDeselectAllAction());
    mMapMenu->addSeparator();
    if (!isStatic)
        mMapMenu->addAction(mExportAction);
    mMapMenu->addAction(mCopyAction);
    mMapMenu->addAction(GetPropertiesAction());
    mMapMenu->addAction(GetPrintAction());
}

void MMapWindow::ExportMovie() { AnimatedWindowFrames::ExportMovie(this); }

void MMapWindow::ShowAnimationControls(bool hide)
{
    // The argument is true for a static map: callers pass the result of IsStatic or
    // CanvasIsStatic, and it reaches SetupToolBarAndMenu as isStatic, which leaves out the
    // animation export.
    MAnimatedCanvasWindow::ShowAnimationControls(hide);
    SetupToolBarAndMenu(hide);
}

void MMapWindow::ShowView()
{
    MAnimatedCanvasWindow::ShowView();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowIcon(QIcon(QStringLiteral(":/visualization images/map.png")));
    // The window may not be on screen yet, and then isVisible would be false for a dock that is
    // due to appear. isHidden tells only whether the dock itself was hidden.
    mLegendAction->setChecked(!mLegendDock->isHidden());
    show();
    // This comes after show(), because the fitting below works with the real widths of the frame,
    // canvas and legend.
    FitIntoWorkspace();
}

void MMapWindow::FitIntoWorkspace()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    // Only a normal window among others is moved or resized; a maximized, minimized or tabbed one
    // keeps its geometry.
    if (!area || area->viewMode() != QMdiArea::SubWindowView || frame->isMaximized() || frame->isMinimized())
        return;
    if (layout())
        layout()->activate();
    const QSize room = area->contentsRect().size();
    // The window's parts that are neither map nor legend: frame, separators, other docks.
    const bool legendBeside = mLegendDock->isVisible() && !mLegendDock->isFloating();
    const int besides = frame->width() - mMapCanvas->width() - (legendBeside ? mLegendDock->width() : 0);
    // Doubling leaves the map about half of the frame after the legend has its width. With 20 for
    // the other parts and 280 for the legend this asks for 600, which beats half of a room of
    // 1000; with 180 for the legend it asks for 400, and the half, 500, wins.
    const int readable = legendBeside ? 2 * (besides + LegendWidthNeeded()) : 0;
    const QSize least(std::max((room.width() + 1) / 2, readable), (room.height() + 1) / 2);
    // The size is raised to the least value, capped at the room, and then the position is pulled
    // back so that the far edge fits. A window at 700 with size 300, a least size of 500 and a
    // room of 1000 becomes size 500 at position 500.
    const auto place = [](int at, int size, int least, int room) {
        size = std::min(std::max(size, least), room);
        return std::make_pair(std::max(0, std::min(at, room - size)), size);
    };
    const QRect stored = frame->geometry();
    const auto [x, width] = place(stored.x(), stored.width(), least.width(), room.width());
    const auto [y, height] = place(stored.y(), stored.height(), least.height(), room.height());
    frame->setGeometry(x, y, width, height);
    FitLegend();
}

void MMapWindow::FitLegend()
{
    if (mLegendDock->isFloating() || !mLegendDock->isVisible())
        return;
    const Qt::DockWidgetArea side = dockWidgetArea(mLegendDock);
    if (side != Qt::LeftDockWidgetArea && side != Qt::RightDockWidgetArea)
        return;
    if (layout())
        layout()->activate();
    const int legend = mLegendDock->width();
    // The legend may grow only until the map is down to half the window. With a legend of 200, a
    // map of 580 and a window of 800, the limit is 200 + 580 - 400 = 380, so a legend that needs
    // 300 gets it. If the map already has less than half, the limit lies below the legend's width
    // and the legend shrinks.
    const int widest = legend + mMapCanvas->width() - (width() + 1) / 2;
    const int wanted = std::min(std::max(legend, LegendWidthNeeded()), widest);
    if (wanted > 0 && wanted != legend) {
        resizeDocks({ mLegendDock }, { wanted }, Qt::Horizontal);
        if (layout())
            layout()->activate();
    }
}

int MMapWindow::LegendWidthNeeded() const
{
    // The dock must fit both the longest layer name with the dock's own frame around it and its
    // title next to the rest of the title bar, so the larger of the two counts.
    const int dockFrame = mLegendDock->width() - mLegendPane->width();
    const int title = mLegendDock->fontMetrics().horizontalAdvance(mLegendDock->windowTitle())
                      + mLegendDock->minimumSizeHint().width();
    return std::max(mLegendPane->LayerNamesWidth() + dockFrame, title);
}

QList<MGeoLayer*> MMapWindow::GetGeoLayers() const { return mMapCanvas->GetGeoLayers(); }

int MMapWindow::IndexOfLayer(MLayer* layer) const { return mMapCanvas->GetLayers().indexOf(layer); }

bool MMapWindow::UsesGeography(MGeoData* geography) const { return mMapCanvas->UsesGeography(geography); }

bool MMapWindow::UsesDataSource(MDataSource* source) const
{
    for (MGeoLayer* layer : mMapCanvas->GetGeoLayers())
        if (layer->UsesDataSource(source))
            return true;
    return false;
}

void MMapWindow::SetRealization(int realization)
{
    mRealization = realization;
    mMapCanvas->SetRealization(realization);
    RequeryShownValues();
}

void MMapWindow::UpdateRealizationCount()
{
    // The count is the largest among all datasets the layers show, and at least 1: datasets with
    // 1, 20 and 5 realizations give 20. Layers without a data source are skipped.
    int count = 1;
    for (MGeoLayer* layer : mMapCanvas->GetGeoLayers()) {
        MDataSource* source = layer->GetGeoData() ? layer->GetGeoData()->GetDataSource() : nullptr;
        if (!source)
            continue;
        for (const DataId& id : layer->GetDataIds())
            if (const MDataset* dataset = source->GetDataset(id))
                count = qMax(count, dataset->GetRealizationCount());
    }
    mRealizationCount = count;
    MAnimationToolBar* toolbar = GetAnimationToolBar();
    if (toolbar)
        toolbar->SetRealizationCount(count);
    // The box is read after the toolbar has the new count, so that the layers, newly added ones
    // included, get the number the user sees. Without a box it is 0.
    const QSpinBox* box = toolbar ? toolbar->GetRealizationBox() : nullptr;
    mRealization = box ? box->value() : 0;
    for (MGeoLayer* layer : mMapCanvas->GetGeoLayers())
        layer->SetRealization(mRealization);
}

void MMapWindow::ShowStatusText()
{
    SetStatusPrefix(mSelectionText);
    const QString position = mPositionText;
    statusBar()->showMessage(mSelectionText.isEmpty() ? position : mSelectionText + QStringLiteral("   ") + position);
}

void MMapWindow::selectionChangedSlot()
{
    // Only the first visible layer is counted, the same one the context menu judges the selection
    // by. With no visible layer the old text stays.
    MGeoLayer* first = nullptr;
    for (MGeoLayer* layer : mMapCanvas->GetGeoLayers())
        if (layer->IsVisible()) {
            first = layer;
            break;
        }
    if (!first)
        return;
    mSelectionText.clear();
    const int n = first->GetSelectedCount();
    if (n == 1)
        mSelectionText = tr("1 object selected");
    else if (n > 1)
        mSelectionText = tr("Objects selected: ") + QString::number(n);
    ShowStatusText();
}

void MMapWindow::showHideLegend()
{
    mLegendDock->setVisible(!mLegendDock->isVisible());
    mLegendAction->setChecked(mLegendDock->isVisible());
    MarkDirty();
}

void MMapWindow::DockWindowClosed(MDockWidget* dock)
{
    // The dock can be closed by its own button, without the menu action, whose check mark would
    // then still be on.
    if (dock == mLegendDock)
        mLegendAction->setChecked(false);
}

void MMapWindow::CopyToClipboard()
{
    QApplication::clipboard()->setPixmap(mMapCanvas->grab(mMapCanvas->frameRect()), QClipboard::Clipboard);
}

void MMapWindow::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    // An empty target rectangle stands for the whole page. The source is the viewport, so the
    // print shows the part of the map now visible, in its proportions.
    mMapCanvas->render(&painter, QRectF(), mMapCanvas->viewport()->rect(), Qt::KeepAspectRatio);
}

void MMapWindow::ShowContextMenu(QMenu* menu)
{
    QList<MGeoLayer*> visible;
    for (MGeoLayer* layer : mMapCanvas->GetGeoLayers())
        if (layer->IsVisible())
            visible << layer;
    // value(0) gives null for an empty list, so a map with no visible layer gets a menu without
    // the selection entries.
    MGeoLayer* first = visible.value(0);
    const bool selection = first && first->HasSelection();
    const bool rectangle = mMapCanvas->IsUsingSelectionRect();
    menu->addAction(tr("Inspect this location"), mMapCanvas, &MLayerCanvas::HandleQueryClick);
    menu->addSeparator();
    if (selection)
        connect(menu->addAction(tr("Zoom to selected")), SIGNAL(triggered()), mMapCanvas, SLOT(ZoomToSelected()));
    if (rectangle)
        connect(menu->addAction(tr("Zoom to selection rectangle")), SIGNAL(triggered()), mMapCanvas,
                SLOT(ZoomToSelectionRect()));
    menu->addAction(tr("Select all"), mMapCanvas, &MLayerCanvas::SelectAll)->setShortcut(QKeySequence(tr("Ctrl+A")));
    menu->addAction(tr("Deselect all"), mMapCanvas, &MLayerCanvas::DeselectAll)
        ->setShortcut(QKeySequence(tr("Ctrl+D")));
    if (selection) {
        menu->addAction(tr("Invert selection"), mMapCanvas, &MLayerCanvas::InvertSelection);
        // Both entries below need a vector geography, so a raster layer gets neither. Removal also
        // needs an object that stays: 9 of 10 selected offers it, 10 of 10 does not.
        auto* vector = qobject_cast<MVectorData*>(first->GetGeoData());
        if (vector)
            menu->addAction(tr("New geography from selected"), mMapCanvas, &MGeoLayerCanvas::CreateSubsetGeography);
        if (vector && first->GetSelectedCount() < first->GetObjectCount())
            menu->addAction(tr("Remove selected objects"), mMapCanvas, &MGeoLayerCanvas::RemoveSelectedObjects);
    }
    if (selection || rectangle)
        menu->addSeparator();
    auto* neighbours = new QMenu(tr("Show object neighbors"), menu);
    for (MGeoLayer* layer : visible) {
        MGeoData* geography = layer->GetGeoData();
        const QList<int> sets = geography ? geography->GetSpatialWeightsIds() : QList<int>();
        if (sets.isEmpty())
            continue;
        QMenu* sub = neighbours->addMenu(layer->GetName());
        auto* group = new QActionGroup(sub);
        group->setExclusive(true);
        for (int id : sets) {
            const AdjacencySet* set = geography->GetSpatialWeightSet(id);
            QAction* entry = sub->addAction(set ? set->GetName() : QString());
            entry->setCheckable(true);
            entry->setChecked(layer->GetUseSelectedObjectWeightSet() && layer->GetSelectedObjectWeightSetId() == id);
            // The layer and the set travel as one value, whatever the size of their ids.
            entry->setData(QVariant::fromValue(LayerWeightSetChoice { layer->GetLayerId(), id }));
            group->addAction(entry);
        }
        // The slot is protected in MMapCanvas, so its address cannot be taken here; connecting by
        // name works all the same.
        connect(sub, SIGNAL(triggered(QAction*)), mMapCanvas, SLOT(SelectedObjectAdjacencyTypeChanged(QAction*)));
    }
    // If no visible layer has a weight set, the submenu has no entries and is dropped instead of
    // being shown empty.
    if (neighbours->actions().isEmpty())
        delete neighbours;
    else
        menu->addMenu(neighbours);
    menu->addAction(tr("Copy\tCtrl+C"), this, &MMapWindow::CopyToClipboard);
    menu->addAction(QIcon(QStringLiteral(":/file images/print.png")), tr("Print"), this, &MMapWindow::Print);
}

// Layers ------------------------------------------------------------------------------------

LayerCanvasHost* MMapWindow::GetLegendCanvas() const { return mMapCanvas; }

MMapLayer* MMapWindow::CreateLayer(MGeoData* geography, const QString& name, const DataId* dataset)
{
    auto* vector = qobject_cast<MVectorData*>(geography);
    auto* raster = qobject_cast<MRasterData*>(geography);
    VELT_ASSERT_MSG(vector || raster, "vd or rd");
    // The layer belongs to this method until the release at the end, so a cancelled build deletes
    // it. The caller gets a layer that is not yet on the canvas or in the legend.
    std::unique_ptr<MMapLayer> layer(LayerKindRegistry::NewMapLayer(geography));
    bool created = false;
    if (VELT_Progress::UsingProgressBar()) {
        created = layer->CreateGraphicsItems();
    } else {
        VELT_Progress progress("New layer", "Creating layer...", "Cancel");
        created = layer->CreateGraphicsItems();
    }
    if (raster)
        QCoreApplication::processEvents();
    if (!created)
        return nullptr;
    const DataId id = dataset ? *dataset : DataId();
    const LayerKind& kind = *layer->GetKind();
    if (vector) {
        // Three cases follow for vector layers. Without a dataset the fill gets an invalid colour,
        // and kinds that frame a plain fill get black lines. With a dataset the kind applies the
        // default colours for it. If the data source does not accept that dataset, framing kinds
        // get the black lines as well.
        if (!id.isValid()) {
            layer->SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(QColor(), 1, 1), DataId()));
            if (kind.FramesPlainFill())
                layer->SetLineColorScheme(SingleBlack());
        } else {
            kind.ShowDatasetColors(*layer, DefaultColorSchemes::CreateDefaultVectorColorScheme(vector, id));
            if (kind.FramesPlainFill() && !vector->GetDataSource()->IsValid(id))
                layer->SetLineColorScheme(SingleBlack());
        }
    } else {
        // Raster layers take this path with or without a dataset; an invalid id is passed on to
        // the default scheme.
        kind.ShowDatasetColors(*layer, DefaultColorSchemes::CreateDefaultRasterColorScheme(raster, id));
    }
    layer->SetName(name);
    return layer.release();
}

MLayer* MMapWindow::AddGeography(MGeoData* geography, const QString& name, DataId* dataset, int position)
{
    if (qobject_cast<MVectorData*>(geography))
        return AddVectorGeography(geography, name, dataset, position);
    if (qobject_cast<MRasterData*>(geography))
        return AddRasterGeography(geography, name, dataset, position);
    // A geography that is neither vector nor raster gives null here, whereas
    // AddGeographyWithProperties asserts.
    return nullptr;
}

MLayer* MMapWindow::AddVectorGeography(MGeoData* geography, const QString& name, DataId* dataset, int position)
{
    WaitCursor wait;
    return AddColouredGeography(geography, name, dataset, position, false);
}

MLayer* MMapWindow::AddRasterGeography(MGeoData* geography, const QString& name, DataId* dataset, int position)
{
    return AddColouredGeography(geography, name, dataset, position, true);
}

MLayer* MMapWindow::AddColouredGeography(MGeoData* geography, const QString& name, DataId* dataset, int position,
                                         bool raster)
{
    // This must be asked before the layer is added. Afterwards a moving layer would make the
    // answer false, and SetTimeAfterGeography could not tell that it is the first one to move.
    const bool wasStatic = CanvasIsStatic();
    MMapLayer* layer = CreateLayer(geography, name, dataset);
    if (!layer)
        return nullptr;
    // The canvas comes first because AddLayer counts realizations over the canvas's layers, and
    // the new one has to be among them.
    mMapCanvas->AddGeoLayer(layer, position);
    AddLayer(layer);
    SetTimeAfterGeography(layer, wasStatic, geography, dataset, raster);
    return layer;
}

MLayer* MMapWindow::AddGeographyWithProperties(MGeoData* geography, const MLayerProperties& properties, int position)
{
    if (qobject_cast<MVectorData*>(geography))
        return AddVectorLayer(geography, properties, position);
    VELT_ASSERT_MSG(qobject_cast<MRasterData*>(geography), "vd or rd");
    return AddRasterLayer(geography, properties, position);
}

MLayer* MMapWindow::AddVectorLayer(MGeoData* geography, const MLayerProperties& properties, int position)
{
    return AddLayerWithProperties(geography, properties, position, false);
}

MLayer* MMapWindow::AddRasterLayer(MGeoData* geography, const MLayerProperties& properties, int position)
{
    return AddLayerWithProperties(geography, properties, position, true);
}

MLayer* MMapWindow::AddLayerWithProperties(MGeoData* geography, const MLayerProperties& properties, int position,
                                           bool raster)
{
    try {
        auto* vector = qobject_cast<MVectorData*>(geography);
        auto* rasterData = qobject_cast<MRasterData*>(geography);
        VELT_ASSERT_MSG(raster ? rasterData != nullptr : vector != nullptr, "vd or rd");
        std::unique_ptr<MMapLayer> layer(LayerKindRegistry::NewMapLayer(geography));
        if (!layer->CreateGraphicsItems())
            return nullptr;
        // The canvas gets the pointer while the unique_ptr still owns the layer, so a throw from
        // this call deletes it. It is released only once the call has succeeded.
        mMapCanvas->AddGeoLayer(layer.get(), position);
        MMapLayer* added = layer.release();
        // The properties are set before AddLayer, so that the legend row and the realization count
        // are made from the final colour schemes.
        added->SetProperties(properties);
        AddLayer(added);
        SetTimeAfterLayer();
        // A raster that is alone on the map names the window. The dataset is added only when the
        // fill scheme has exactly one, as in "Terrain: Height" for a geography Terrain and a
        // dataset Height.
        if (raster && mMapCanvas->GetLayers().size() == 1) {
            QString title = geography->GetName();
            const QList<DataId> ids = properties.fillColorScheme.GetDataIds();
            if (ids.size() == 1 && geography->GetDataSource())
                title += QStringLiteral(": ") + geography->GetDataSource()->GetDisplayName(ids.first());
            setWindowTitle(title);
        }
        return added;
    } catch (const std::bad_alloc&) {
        // Lack of memory is shown and then thrown on to the caller; any other failure is reported
        // here and ends as null.
        QMessageBox::warning(this, tr("Insufficient memory"), tr("There is insufficient memory to create the map"));
        throw;
    } catch (...) {
        ErrorReporting::Report(std::current_exception(), FailureText("creating the map"));
        return nullptr;
    }
}

bool MMapWindow::ShowsTimesOf(const QList<MGeoLayer*>& layers) const
{
    // The rule AddLayer holds a layer to: a window of dates shows any geography of dates, any other
    // window only geographies of its own format. A record that breaks it is damaged.
    const TimeFormat mine = GetTimeFormat();
    if (mine < DateOnly || mine > PlainNumber)
        return false;
    for (MGeoLayer* layer : layers) {
        const MGeoData* geography = layer->GetGeoData();
        if (!geography)
            return false;
        const TimeFormat theirs = geography->GetTheTimeFormat();
        const bool dates = theirs == DateOnly || theirs == DateAndTime;
        // A DateAndTime window accepts a DateOnly geography, and the other way round, but a
        // PlainNumber window refuses both. Restore asks this first, because the same mismatch in
        // AddLayer is a failed assertion.
        if ((mine == DateOnly || mine == DateAndTime) ? !dates : theirs != mine)
            return false;
    }
    return true;
}

void MMapWindow::AddLayer(MGeoLayer* layer)
{
    MGeoData* geography = layer->GetGeoData();
    VELT_ASSERT(geography);
    const TimeFormat mine = GetTimeFormat();
    const TimeFormat theirs = geography->GetTheTimeFormat();
    VELT_ASSERT_MSG(mine >= DateOnly && mine <= PlainNumber, "Invalid time format");
    if (mine == DateOnly || mine == DateAndTime) {
        VELT_ASSERT_MSG(theirs == DateOnly || theirs == DateAndTime,
                        "geodata->GetTheTimeFormat() == TimeFormat_Dates or geodata->GetTheTimeFormat() == "
                        "TimeFormat_DateTimes");
        // A window of plain dates takes over the layer's format, so the first layer with times of
        // day turns it into DateAndTime. A later DateOnly layer does not turn it back.
        if (mine == DateOnly)
            SetTimeFormat(theirs);
    } else {
        VELT_ASSERT_MSG(theirs == mine, "geodata->GetTheTimeFormat() == mTimeFormat");
    }
    // The layer gets the current time before the legend and the query window take it up.
    layer->UpdateTime(GetCurrentTime());
    mLegendPane->AddLayerItem(layer);
    // UniqueConnection keeps a layer that passes through here again from being connected twice and
    // handled twice per change.
    connect(layer, &MGeoLayer::LayerChangedSignal, mLegendPane, &MListPane::UpdateLayerEntry, Qt::UniqueConnection);
    connect(layer, &MGeoLayer::LayerChangedSignal, this, &MMapWindow::LayerChangedSlot, Qt::UniqueConnection);
    mQueryWindow->SetTimeFormat(GetTimeFormat());
    mQueryWindow->AddLayer(layer);
    UpdateRealizationCount();
    // The manager is asked for before this layer is added as one, so the layer is linked to a view
    // that was there before it.
    if (MLinker* manager = geography->GetObjectManager())
        MLinker::LinkViews(manager, layer);
    geography->AddObjectManager(layer);
}

bool MMapWindow::CanvasIsStatic() const
{
    for (MGeoLayer* layer : mMapCanvas->GetGeoLayers())
        if (!layer->IsStatic())
            return false;
    // An empty canvas counts as static. SetTimeAfterGeography and RemoveLayers both build on that.
    return true;
}

void MMapWindow::TakeTimeSpan(const TimeStamp& stamp) { InclusiveSpan(stamp, mStartTime, mEndTime); }

void MMapWindow::ShowTimeSpan(bool newStep)
{
    // A new step is derived from the length of the span. Callers pass false when the step in use
    // should survive, as after removing a layer or restoring a project.
    if (newStep)
        mTimeStep = GetDefaultTimeStep(mEndTime - mStartTime);
    if (MAnimationToolBar* toolbar = GetAnimationToolBar()) {
        toolbar->SetTimeRange(mStartTime, mEndTime);
        toolbar->SetTime(mCurrentTime);
    }
}

void MMapWindow::SetTimeAfterGeography(MGeoLayer* layer, bool canvasWasStatic, MGeoData* geography,
                                       const DataId* dataset, bool raster)
{
    const bool isStatic = layer->IsStatic();
    // The layer sets the time if it is alone or if nothing on the map moved before it. Otherwise
    // the current time is kept and, for a moving layer, only the span is taken anew from the whole
    // canvas.
    const bool first = canvasWasStatic || mMapCanvas->GetLayers().size() == 1;
    if (first && isStatic) {
        mStartTime = mEndTime = mCurrentTime = 0;
    } else if (first) {
        const TimeStamp bounds = geography->GetTimeBounds();
        TakeTimeSpan(bounds);
        mCurrentTime = mStartTime;
        TimeStamp datasetBounds;
        const bool haveDataset = dataset && dataset->isValid() && geography->GetDataSource()
                                 && geography->GetDataSource()->GetTimeBounds(*dataset, datasetBounds);
        // A vector layer starts at its dataset's start, or at the geography's if it has none. A
        // raster does so only if that start lies in the span: with a span of 100 to 200, a dataset
        // starting at 150 gives 150, while one starting at 50 leaves the time at 100.
        if (!raster)
            mCurrentTime = haveDataset ? datasetBounds.startTime : bounds.startTime;
        else if (haveDataset && datasetBounds.startTime >= mStartTime && datasetBounds.startTime <= mEndTime)
            mCurrentTime = datasetBounds.startTime;
    } else if (!isStatic) {
        TakeTimeSpan(mMapCanvas->GetTimeBounds());
    }
    if (first)
        mMapCanvas->UpdateTime(mCurrentTime, GetTimeFormat());
    ShowTimeSpan(first);
    ShowAnimationControls(isStatic);
}

void MMapWindow::SetTimeAfterLayer()
{
    // Only the first layer sets the span and step here; layers added to others leave both
    // unchanged.
    if (mMapCanvas->GetLayers().size() != 1)
        return;
    TakeTimeSpan(mMapCanvas->GetTimeBounds());
    if (mCurrentTime < 0)
        mCurrentTime = mStartTime;
    mMapCanvas->UpdateTime(mCurrentTime, GetTimeFormat());
    ShowTimeSpan(true);
}

void MMapWindow::UpdateTimeBounds()
{
    TakeTimeSpan(mMapCanvas->GetTimeBounds());
    mCurrentTime = mStartTime;
    ShowTimeSpan(true);
}

void MMapWindow::RemoveLayers(const QList<MGeoLayer*>& layers)
{
    for (MGeoLayer* layer : layers) {
        // The stale set, the query window and the legend all refer to the layer, so they let go of
        // it before the canvas removes it. Changing this order would leave them with a pointer to
        // a layer that is gone.
        mStaleLayers.remove(layer);
        mQueryWindow->RemoveLayer(layer);
        mLegendPane->RemoveLayerItem(layer);
        mMapCanvas->RemoveGeoLayer(layer, true);
    }
    const qint64 before = mCurrentTime;
    if (CanvasIsStatic()) {
        mStartTime = mEndTime = mCurrentTime = 0;
    } else {
        TakeTimeSpan(mMapCanvas->GetTimeBounds());
        // The time is moved only as far as the remaining span demands: with 10 to 50 left, 70
        // becomes 50 and 30 stays. The qMax keeps the upper bound from falling below the lower
        // one.
        mCurrentTime = qBound(mStartTime, mCurrentTime, qMax(mStartTime, mEndTime));
    }
    if (mCurrentTime != before)
        mMapCanvas->UpdateTime(mCurrentTime, GetTimeFormat());
    ShowTimeSpan(false);
    ShowAnimationControls(CanvasIsStatic());
    UpdateRealizationCount();
}

void MMapWindow::RemoveLayerSlot(MLayer* layer)
{
    auto* geoLayer = qobject_cast<MGeoLayer*>(layer);
    VELT_ASSERT(geoLayer);
    RemoveLayers({ geoLayer });
}

void MMapWindow::ShowLayerSlot(MLayer* layer)
{
    auto* geoLayer = qobject_cast<MGeoLayer*>(layer);
    VELT_ASSERT(geoLayer);
    mMapCanvas->ShowLayer(geoLayer->GetLayerId());
    mQueryWindow->AddLayer(geoLayer);
}

void MMapWindow::HideLayerSlot(MLayer* layer)
{
    auto* geoLayer = qobject_cast<MGeoLayer*>(layer);
    VELT_ASSERT(geoLayer);
    mMapCanvas->HideLayer(geoLayer->GetLayerId());
    mQueryWindow->RemoveLayer(geoLayer);
}

void MMapWindow::LayerChangedSlot(MLayer*) { MarkDirty(); }

void MMapWindow::ShowLegendLayerProperties(MLayer* layer, int tab)
{
    ErrorReporting::RunCommand(tr("in the map properties dialog"), [&] {
        auto* geoLayer = qobject_cast<MGeoLayer*>(layer);
        VELT_ASSERT_MSG(geoLayer, "geoLayer");
        MapLayerPropertiesHost host(*this);
        MLayerPropertiesDlg dialog(host, geoLayer);
        dialog.mMainTab->setCurrentIndex(tab);
        dialog.exec();
        // The tab is kept so that ShowLayerProperties opens the dialog where the user last left
        // it.
        mPropertiesTab = dialog.mMainTab->currentIndex();
        RelistQueryLayers();
    });
}

void MMapWindow::ShowLayerProperties(MLayer* layer)
{
    const QList<MGeoLayer*> layers = GetGeoLayers();
    if (layers.isEmpty())
        return;
    // The dialog's previews redraw every layer: a rubber band would stand for a selection the
    // user no longer sees, and each layer shows its geography's selection as its own.
    mMapCanvas->HideSelectionRect();
    // This goes through all layers, not just the one whose properties open, because the dialog can
    // redraw each of them.
    for (MGeoLayer* each : layers)
        each->MakePrimarySelector();
    ShowLegendLayerProperties(layer ? layer : layers.first(), mPropertiesTab);
}

void MMapWindow::AddLegendLayerCopy(MGeoData* geography, const MLayerProperties& properties, int position)
{
    AddGeographyWithProperties(geography, properties, position);
}

void MMapWindow::AddLegendGeography(MGeoData* geography, const QString& layerName, const DataId& dataset, int position)
{
    ProgramServices* services = ProgramServices::Instance();
    if (!services)
        return;
    MMapWindow* map = this;
    services->NewMapWindow(layerName, position, geography, map, QString(), dataset);
}

void MMapWindow::LayerOrderChangedSlot() { RelistQueryLayers(); }

// Inspecting -----------------------------------------------------------------------------------

// The canvas's own list: its typed copy is brought up to date only after a move is announced.
QList<MLayer*> MMapWindow::QueryLayers() const { return mMapCanvas->GetLayers(); }

void MMapWindow::RelistQueryLayers()
{
    // Each entry goes in above those before it: the bottom layer first leaves the top one on top.
    QList<MLayer*> bottomFirst = QueryLayers();
    std::reverse(bottomFirst.begin(), bottomFirst.end());
    mQueryWindow->RemoveLayers();
    mQueryWindow->AddLayers(bottomFirst);
}

void MMapWindow::PrepareQueryWindowSlot()
{
    mQueryWindow->Requery(QueryLayers(), mCurrentTime);
    // The width is noted only when the dock is about to appear and none is noted yet; -1 means
    // none. It must be taken before show(), since the dock then takes its room from the map.
    if (mQueryDock->isHidden() && mCanvasWidthBeforeInspect < 0)
        mCanvasWidthBeforeInspect = mMapCanvas->width();
    mQueryDock->show();
}

void MMapWindow::RequeryShownValues()
{
    // Called from the animation's timer and controls, where nothing else would report a failure.
    if (mQueryWindow->isVisible())
        ErrorReporting::RunCommand(QStringLiteral("updating the map time"),
                                   [this] { mQueryWindow->Requery(QueryLayers(), mCurrentTime); });
}

void MMapWindow::SetQueryLocationSlot(double x, double y) { mQueryWindow->SetLocationText(x, y); }

void MMapWindow::UpdateQueryInformationSlot(const QPointF& queryPt)
{
    mQueryWindow->QueryLocation(QueryLayers(), queryPt, mCurrentTime);
    // The room is given after the query because the column widths depend on the values just filled
    // in. Resetting the note to -1 makes this happen once per opening of the dock, not at each
    // click.
    if (mCanvasWidthBeforeInspect >= 0) {
        GiveQueryDockRoom(mCanvasWidthBeforeInspect);
        mCanvasWidthBeforeInspect = -1;
    }
}

void MMapWindow::GiveQueryDockRoom(int canvasWidth)
{
    if (mQueryDock->isFloating() || !mQueryDock->isVisible())
        return;
    // Laid out now, so that the widths below are those the user sees.
    if (layout())
        layout()->activate();
    const int wanted = std::max(290, mQueryWindow->ColumnsWidth());
    // Worked through for a map that was 600 wide and is now 310, with a query window 50 too
    // narrow: the growth below is 290 + 50 = 340.
    const int widening = std::max(0, wanted - mQueryWindow->width());
    // The frame grows by what the dock takes from the map and by what it still lacks, as far as
    // the workspace has room.
    const int growth = std::max(0, canvasWidth - mMapCanvas->width()) + widening;
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (growth > 0 && area && !frame->isMaximized() && !frame->isMinimized()) {
        const int room = area->viewport()->width();
        // The frame grows up to the room but does not shrink if it is already wider. A frame of
        // 700 with a growth of 340 in a room of 1000 becomes 1000, and if it stood at x = 200 the
        // next line moves it to 0.
        const int width = std::min(frame->width() + growth, std::max(room, frame->width()));
        frame->setGeometry(std::max(0, std::min(frame->x(), room - width)), frame->y(), width, frame->height());
    }
    if (widening > 0)
        resizeDocks({ mQueryDock }, { mQueryDock->width() + widening }, Qt::Horizontal);
}

void MMapWindow::ClearQueryInformationSlot(MGeoLayer* layer) { mQueryWindow->ClearLayerValues(layer); }

// Time ---------------------------------------------------------------------------------------

void MMapWindow::UpdateTime(qint64 time, bool force)
{
    if (!force && time == mCurrentTime)
        return;
    mCurrentTime = time;
    try {
        mMapCanvas->UpdateTime(time, GetTimeFormat());
    } catch (...) {
        ErrorReporting::Report(std::current_exception(), FailureText("updating the map time"));
        // After a failed update the map is closed, and the return skips the requery, which would
        // read the same layers.
        CloseMap();
        return;
    }
    RequeryShownValues();
    MarkDirty();
}

void MMapWindow::CloseMap()
{
    // Inside the workspace the surrounding frame has to be closed; closing only this window would
    // leave the frame behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// Data changes --------------------------------------------------------------------------------

void MMapWindow::RebuildLayer(MGeoLayer* layer, int position)
{
    // Properties and geography are copied out now, because the layer is gone after
    // RemoveLayerSlot.
    MLayerProperties properties = layer->GetProperties();
    MGeoData* geography = layer->GetGeoData();
    MLinker* owner = nullptr;
    // Another view linked to the same attributes is looked for, so that the rebuilt layer can be
    // linked to it again. The first one that is not this layer will do; with none, no link is
    // made.
    if (MAttributes* attributes = geography ? geography->GetAttributes(0) : nullptr)
        for (MLinker* candidate : attributes->GetOwners())
            if (candidate != layer) {
                owner = candidate;
                break;
            }
    mStaleLayers.remove(layer);
    RemoveLayerSlot(layer);
    properties.fillColorScheme.ResetClassType();
    properties.lineColorScheme.ResetClassType();
    properties.rasterColorScheme.ResetClassType();
    properties.lineWidthScheme.ResetClassType();
    properties.pointSizeScheme.ResetClassType();
    if (properties.symbolScheme.GetType() == 3)
        properties.symbolScheme.ResetClassType();
    // The same position is used, so the map keeps its layer order. If the layer cannot be made
    // again, null comes back and the old one stays removed.
    MLayer* rebuilt = AddGeographyWithProperties(geography, properties, position);
    if (rebuilt && owner)
        MLinker::LinkViews(owner, rebuilt);
}

void MMapWindow::GeographyWillChange(MGeoData* geography)
{
    for (MGeoLayer* layer : mMapCanvas->GetGeoLayers())
        if (layer->UsesGeography(geography)) {
            // Its items read the store that goes: the worker stops and they go before it does.
            layer->StopHelperThread();
            layer->ClearItems();
            // The mark makes GeographyChanged and DatasetsChangedSlot rebuild the emptied layer
            // even if it no longer counts as a user of the changed geography or datasets.
            mStaleLayers.insert(layer);
        }
}

void MMapWindow::GeographyChanged(MGeoData* geography)
{
    // The time is noted because rebuilding can move it. When the only layer is taken out, the
    // canvas is empty for a moment and RemoveLayers sets the time to 0; the last line of this
    // method puts it back.
    const qint64 noted = mCurrentTime;
    const QList<MGeoLayer*> layers = mMapCanvas->GetGeoLayers();
    bool rebuilt = false;
    // The list is a copy made before the first rebuild. Each layer comes back at its own index, so
    // the indexes of the layers still to come remain right.
    for (int i = 0; i < layers.size(); ++i)
        if (layers[i]->UsesGeography(geography) || mStaleLayers.contains(layers[i])) {
            RebuildLayer(layers[i], i);
            rebuilt = true;
        }
    if (rebuilt) {
        RelistQueryLayers();
        mQueryWindow->Requery(QueryLayers(), mCurrentTime);
    }
    SetCurrentTime(noted);
}

void MMapWindow::GeographyDying(MGeoData* geography)
{
    VELT_ASSERT(mMapCanvas);
    // The layers are gathered before any is removed, as removal changes the canvas's own list.
    QList<MGeoLayer*> leaving;
    for (MGeoLayer* layer : mMapCanvas->GetGeoLayers())
        if (layer->UsesGeography(geography))
            leaving << layer;
    for (MGeoLayer* layer : leaving) {
        mStaleLayers.remove(layer);
        mQueryWindow->RemoveLayer(layer);
        mLegendPane->RemoveLayerItem(layer);
        mMapCanvas->RemoveGeoLayer(layer, true);
    }
    // A map that has lost its last layer closes itself, which it does not do when the user removes
    // layers through RemoveLayerSlot.
    if (mMapCanvas->GetLayers().isEmpty())
        CloseMap();
}

void MMapWindow::DatasetsAddedSlot(const QList<DataId>& ids, bool) { mQueryWindow->DatasetsAdded(ids); }

void MMapWindow::DatasetNameChangedSlot(const DataId& id, const QString& name)
{
    mQueryWindow->DatasetNameChanged(id, name);
    for (MGeoLayer* layer : mMapCanvas->GetGeoLayers())
        if (layer->UsesDataset(id))
            mLegendPane->UpdateDatasetItems(layer, id);
}

void MMapWindow::DatasetsDyingSlot(const QList<DataId>& ids)
{
    mQueryWindow->DatasetsDying(ids);
    for (MGeoLayer* layer : mMapCanvas->GetGeoLayers()) {
        // This is asked first, because after RemoveDatasets the layer no longer refers to the
        // datasets.
        const bool used = layer->UsesAnyDataset(ids);
        // A true result means the layer goes, in the same order as in RemoveLayers; otherwise it
        // stays and only its legend rows are refreshed.
        if (layer->RemoveDatasets(ids)) {
            mStaleLayers.remove(layer);
            mQueryWindow->RemoveLayer(layer);
            mLegendPane->RemoveLayerItem(layer);
            mMapCanvas->RemoveGeoLayer(layer, true);
        } else if (used) {
            // Rebuilds its legend rows.
            layer->LayerChanged();
        }
    }
    if (mMapCanvas->GetLayers().isEmpty())
        CloseMap();
}

void MMapWindow::DatasetsChangedSlot(const QList<DataId>& ids)
{
    const QList<MGeoLayer*> layers = mMapCanvas->GetGeoLayers();
    for (int i = 0; i < layers.size(); ++i)
        if (layers[i]->UsesAnyDataset(ids) || mStaleLayers.contains(layers[i]))
            RebuildLayer(layers[i], i);
    // After the rebuilds, whose layers come back with new, empty entries at the top.
    RelistQueryLayers();
    mQueryWindow->Requery(QueryLayers(), mCurrentTime);
}

void MMapWindow::SuspendDataUsageSlot(MDataSource* source) { mMapCanvas->SuspendDataUsage(source); }

void MMapWindow::ResumeDataUsageSlot(MDataSource* source)
{
    // The canvas takes the data up again first, so the legend rows are renewed from layers that
    // can read it.
    mMapCanvas->ResumeDataUsage(source);
    for (MGeoLayer* layer : mMapCanvas->GetGeoLayers())
        mLegendPane->UpdateLayerEntry(layer);
}

void MMapWindow::ObjectsWillBeRemovedSlot(int geographyId, const QSet<int>& objects)
{
    mMapCanvas->ObjectsWillBeRemoved(geographyId, objects);
}

void MMapWindow::ObjectsWereRemovedSlot(int geographyId, const QSet<int>& objects)
{
    mMapCanvas->ObjectsWereRemoved(geographyId, objects);
}

void MMapWindow::WeightSetRemovedSlot(MGeoData* geography, qint32 id)
{
    for (MLayer* layer : mMapCanvas->GetLayers()) {
        auto* mapLayer = qobject_cast<MMapLayer*>(layer);
        VELT_ASSERT(mapLayer);
        // Weight sets are looked up within a geography, so the same number on another geography is
        // a different set; both have to match before the display is switched off with -1.
        if (mapLayer->GetGeoData() == geography && mapLayer->GetSelectedObjectWeightSetId() == id)
            mapLayer->SetSelectedObjectWeightSetId(-1);
    }
}

// Record ---------------------------------------------------------------------------------------

void MMapWindow::Save(QDataStream& stream)
{
    // Restore reads these parts in this order for the current layout: base window, legend font,
    // canvas, window state, name flag. New fields belong at the end, where they do not shift the
    // others.
    MAnimatedCanvasWindow::Save(stream);
    mLegendPane->SaveFont(stream);
    mMapCanvas->Save(stream);
    stream << saveState();
    // At the end of the record, where readers before it stop: they take the map name as proposed.
    stream << qint8(mapNameSetByUser ? 1 : 0);
}

void MMapWindow::ReadDockRecord(QDataStream& stream, QDockWidget* dock, bool withVisibility)
{
    QRect geometry;
    qint32 position = 0, ignored32 = 0;
    qint8 ignored8 = 0, visible = 1;
    // The ignored numbers are read only to reach what follows. A record without visibility leaves
    // visible at 1, so the dock is shown.
    stream >> geometry >> position >> ignored32 >> ignored8 >> ignored32;
    if (withVisibility)
        stream >> visible;
    if (stream.status() != QDataStream::Ok)
        return;
    // No dock position of any version: the record is damaged.
    if (position < 1 || position > 5) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    if (position == 1) {
        dock->setFloating(true);
        dock->setGeometry(geometry);
    } else {
        const Qt::DockWidgetArea areas[] = { Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea,
                                             Qt::LeftDockWidgetArea };
        dock->setFloating(false);
        // Position 1 is floating and 2 to 5 index the table: 4 gives areas[2], the right side. The
        // range check above keeps the index within its four entries.
        addDockWidget(areas[position - 2], dock);
    }
    dock->setVisible(visible != 0);
}

void MMapWindow::Restore(QDataStream& stream)
{
    const int version = loadingVersionNumber;
    MAnimatedCanvasWindow::Restore(stream);
    if (stream.status() != QDataStream::Ok)
        return;
    qint32 ignored = 0;
    // The three layouts differ in what surrounds the canvas record, so each branch has to consume
    // exactly its own fields before the canvas is read.
    if (version >= kCurrentLayoutVersion) {
        mLegendPane->RestoreFont(stream);
        mMapCanvas->Restore(stream);
    } else if (version >= kDockRecordsFirstVersion) {
        ReadDockRecord(stream, mLegendDock, true);
        ReadDockRecord(stream, mQueryDock, true);
        mLegendPane->RestoreFont(stream);
        stream >> ignored >> ignored;
        mMapCanvas->Restore(stream);
    } else {
        stream >> ignored >> ignored;
        mMapCanvas->Restore(stream);
    }
    // A damaged or cancelled restore stops before any layer reaches the legend or the query
    // window.
    if (stream.status() != QDataStream::Ok || VELT_Progress::ProgressBarCanceled())
        return;
    const QList<MGeoLayer*> layers = mMapCanvas->GetGeoLayers();
    if (version >= kDockRecordsFirstVersion) {
        if (!ShowsTimesOf(layers)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        for (MGeoLayer* layer : layers)
            AddLayer(layer);
    } else {
        // In this older layout the legend font comes directly after the canvas, so it must be read
        // before the dock records further down.
        mLegendPane->RestoreFont(stream);
        TimeFormat format = DateAndTime;
        for (int i = 0; i < layers.size(); ++i) {
            const TimeFormat f = layers[i]->GetGeoData()->GetTheTimeFormat();
            // The window gets the format its layers agree on, and DateAndTime once they differ:
            // two DateOnly layers give DateOnly, a DateOnly and a DateAndTime layer give
            // DateAndTime.
            format = i == 0 ? f : (f == format ? format : DateAndTime);
        }
        if (!layers.isEmpty() && version < 107000)
            SetTimeFormat(format);
        if (!ShowsTimesOf(layers)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        for (int i = layers.size() - 1; i >= 0; --i)
            AddLayer(layers[i]);
    }
    TakeTimeSpan(mMapCanvas->GetTimeBounds());
    // False keeps the time step that is already set; only the range and the current time go to the
    // toolbar.
    ShowTimeSpan(false);
    mMapCanvas->UpdateTime(mCurrentTime, GetTimeFormat());
    // AddLayer put the entries in the order of adding, which differs between the two branches
    // above; this brings them into the order of the canvas.
    RelistQueryLayers();
    if (version >= kDockRecordsFirstVersion)
        mQueryWindow->Requery(QueryLayers(), mCurrentTime);
    // The oldest layout has its dock records here, behind the layers, and the one for the query
    // dock has no visibility.
    if (version < kDockRecordsFirstVersion) {
        ReadDockRecord(stream, mLegendDock, true);
        ReadDockRecord(stream, mQueryDock, false);
        mQueryDock->show();
        mMapCanvas->ZoomToFit();
    }
    if (mMapCanvas->IsZoomedToFit())
        ZoomedToFit();
    else
        Zoomed();
    if (version < kToolbarShownVersion && GetViewToolBar())
        GetViewToolBar()->show();
    if (version >= kCurrentLayoutVersion) {
        QByteArray state;
        // The state is applied only if it was read whole; otherwise the docks keep the places they
        // have.
        stream >> state;
        if (stream.status() == QDataStream::Ok)
            DockLayoutCheck::Apply(state, *this);
    }
    mapNameSetByUser = false;
    // Records written before the flag existed end here. The bytes left are asked for only from the
    // version that stores record lengths, and without the flag the name counts as not set by the
    // user.
    if (version >= MSerial::kLengthFieldVersion && stream.status() == QDataStream::Ok
        && MSerial::RecordBytesLeft(stream) > 0) {
        qint8 named = 0;
        stream >> named;
        mapNameSetByUser = stream.status() == QDataStream::Ok && named != 0;
    }
    // This comes after the window state is applied, since that can show or hide the legend.
    mLegendAction->setChecked(!mLegendDock->isHidden());
    SetupToolBarAndMenu(false);
}
