/*
 * Puts one graph widget into a frame window, either newly set up from a dataset or read back from
 * a record, and keeps it in step with its data afterwards. Both ways begin with SetGraph, because
 * the statistics dock follows the canvas found there. The dock, where there is one, comes before
 * SetupToolsAndMenu, which adds the statistics action only when the dock exists. When datasets
 * change, the graph is either told so in place or replaced through the rebuild installed for its
 * type, and a rebuild without a layer closes the window.
 */
#include "graphwindows/MGraphWindow.h"

#include "base/ErrorReporting.h"
#include "base/ProgramServices.h"
#include "base/ProgressSection.h"
#include "frames/DockLayoutCheck.h"
#include "frames/GraphKindRegistry.h"
#include "graphwindows/GraphRebuild.h"
#include "graphwindows/GraphWindowSetup.h"
#include "plots/M2TimeScatterPlotWidget.h"
#include "plots/MGraphWidget.h"
#include "graphwindows/MStatsView.h"
#include "plots/MTimePlotWidget.h"
#include "plots/TwoTimePoints.h"
#include "layers/MLayerProperties.h"
#include "layers/MGeoLayer.h"
#include "map/MGeoLayerCanvas.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <functional>
#include <memory>
#include <new>

namespace {

// Records from this version on end with the window's dock and toolbar layout.
constexpr int kFirstVersionWithLayout = 120000;

// The map is a local static, so it is built on the first call and a SetRebuild made during static
// initialisation already finds it ready.
QMap<int, MGraphWindow::Rebuild>& Rebuilds()
{
    static QMap<int, MGraphWindow::Rebuild> rebuilds;
    return rebuilds;
}

// What the window shows beside the graph of the kind its records keep under the code: the canvas
// tools, and the statistics dock when read back.
bool HasModeTools(int graphType)
{
    // A code that no kind has registered gives null here and so counts as having no canvas tools.
    const GraphKindRegistry::Kind* kind = GraphKindRegistry::ForPlainWindowKind(graphType);
    return kind && kind->plainModeTools;
}

bool HasStatistics(int graphType)
{
    const GraphKindRegistry::Kind* kind = GraphKindRegistry::ForPlainWindowKind(graphType);
    return kind && kind->plainStatistics;
}

// The title is translated here, whereas the text must come already translated. Without an
// installed warningBox the message is dropped and the caller goes on as usual.
void Warn(const char* title, const QString& text)
{
    if (ProgramServices::warningBox)
        ProgramServices::warningBox(QCoreApplication::translate("MGraphWindow", title), text);
}

// Builds the layer inside the progress dialog that is open, or inside one of its own, and notes
// whether the user cancelled it before the dialog closes.
MGeoLayer* BuildUnderProgress(const char* title, const char* text, const std::function<MGeoLayer*()>& build,
                              bool& cancelled)
{
    // Stays null when a progress dialog is already open, so that the building reports to that one.
    // A dialog made here closes when this function returns, which is why the cancel state is read
    // before the return.
    std::unique_ptr<VELT_Progress> own;
    if (!VELT_Progress::UsingProgressBar())
        own = std::make_unique<VELT_Progress>(title, text, "Cancel");
    MGeoLayer* layer = build();
    cancelled = VELT_Progress::ProgressBarCanceled();
    return layer;
}

// Runs a set-up's building, telling the user of exhausted memory or an internal error.
MGeoLayer* Guarded(const char* memoryText, const char* task, const std::function<MGeoLayer*()>& build)
{
    // No exception leaves this function: exhausted memory and everything else end as a null layer.
    // Callers therefore treat null as a failure the user has already been told about, or as a
    // cancel.
    try {
        return build();
    } catch (const std::bad_alloc&) {
        Warn("Insufficient memory", QCoreApplication::translate("MGraphWindow", memoryText));
    } catch (...) {
        ErrorReporting::Report(std::current_exception(), ErrorReporting::CommandFailureText(QString::fromLatin1(task)));
    }
    return nullptr;
}

} // namespace

MGraphWindow::MGraphWindow() = default;

MSerial* MGraphWindow::Create()
{
    auto* window = new MGraphWindow;
    // Initialising is a separate step after construction, because virtual calls made inside a
    // constructor would not reach overrides in derived classes.
    window->InitializeWindow();
    return window;
}

void MGraphWindow::InitializeWindow()
{
    MCanvasWindow::InitializeWindow();
    AddGraphMenu();
}

void MGraphWindow::ShowView()
{
    MFrameWindow::ShowView();
    if (mGraph)
        mGraph->Initialize();
    if (MStatsView* dock = GetStatsView()) {
        GetStatsAction()->setChecked(dock->isVisible());
        // Forced, because an unforced update does nothing while the dock is not visible.
        dock->UpdateValuesSlot(true);
    }
    if (layout())
        layout()->activate();
    show();
}

// May be called again with the graph already held, which is then kept and only wired again. Any
// other graph is deleted first, so pointers to the old graph, its canvas or its layers must not be
// used after this call.
void MGraphWindow::SetGraph(MGraphWidget* graph, int graphType)
{
    if (mGraph && mGraph != graph)
        delete mGraph;
    mGraph = graph;
    mGraphType = graphType;
    // Cleared before the null check, so that a window left without a graph does not keep a pointer
    // into the deleted one.
    mCanvas = nullptr;
    if (!graph)
        return;
    // The main window takes ownership of its central widget, so from here on the graph is deleted
    // with the window.
    setCentralWidget(graph);
    ConnectGraphCanvas();
}

void MGraphWindow::ConnectGraphCanvas()
{
    mCanvas = mGraph->GetLayerCanvas();
    ConnectCanvas(mCanvas, this);
    // The unique connection keeps a second call for the same graph from delivering each bounds
    // change twice.
    connect(mCanvas, SIGNAL(boundsChanged()), mGraph, SLOT(boundsChangedSlot()), Qt::UniqueConnection);
}

// The window is made known to the layer even when the layer has no geography; only the linking is
// left out then.
void MGraphWindow::AttachGraphLayer(MGeoLayer* layer)
{
    connect(layer, &MGeoLayer::LayerChangedSignal, this, &MGraphWindow::LayerChangedSlot, Qt::UniqueConnection);
    layer->SetGraphWindow(this);
    MGeoData* geography = layer->GetGeoData();
    if (!geography)
        return;
    // The manager is asked for before this layer is added to the geography, so the layer is linked
    // to one that was there already. For the first view of a geography there may be none, and the
    // layer is just added.
    if (MLinker* manager = geography->GetObjectManager())
        MLinker::LinkViews(manager, layer);
    geography->AddObjectManager(layer);
}

// Rebuilds the toolbar and the menu from empty, so it can be called again whenever the graph, the
// dock or the choice of tools changes. The toolbar may be null, and then only the menu is filled.
void MGraphWindow::SetupToolsAndMenu(bool withToolModes, bool withoutExport)
{
    QToolBar* toolbar = GetViewToolBar();
    if (toolbar) {
        toolbar->setWindowTitle(tr("Graph tools"));
        if (QMenu* toolbars = GetToolbarsMenu(); toolbars && !toolbars->actions().isEmpty())
            toolbars->actions().first()->setText(tr("Graph tools"));
        toolbar->clear();
    }
    const QList<QAction*> tools = { mSelectAction, mZoomInAction, mZoomOutAction, mZoomToFitAction, mPanAction };
    if (toolbar) {
        if (withToolModes)
            toolbar->addActions(tools);
        toolbar->addAction(mPropertiesAction);
        toolbar->addAction(mPrintAction);
        if (QAction* statistics = GetStatsAction())
            toolbar->addAction(statistics);
    }

    // Clearing also deletes the actions the menu itself owns, such as the copy entry made below.
    // Otherwise each call would leave another action with the same Ctrl+C shortcut, and Qt
    // triggers none of several that clash.
    mGraphMenu->clear();
    if (withToolModes) {
        mGraphMenu->addActions(tools);
        mGraphMenu->addSeparator();
    }
    mGraphMenu->addAction(mSelectAllAction);
    mGraphMenu->addAction(mDeselectAllAction);
    mGraphMenu->addSeparator();
    if (!withoutExport)
        mGraphMenu->addAction(QIcon(QStringLiteral(":/file images/export.png")), tr("Export animation"), this,
                              &MGraphWindow::ExportMovie);
    QAction* copy = mGraphMenu->addAction(tr("Copy\tCtrl+C"), this, &MGraphWindow::CopyToClipboard);
    copy->setShortcut(QKeySequence(tr("Ctrl+C")));
    mGraphMenu->addAction(mPropertiesAction);
    mGraphMenu->addAction(mPrintAction);
    mGraphMenu->addSeparator();
    if (QAction* statistics = GetStatsAction())
        mGraphMenu->addAction(statistics);

    // Comes last, so the graph's own entries follow the common ones. The graph is handed a null
    // toolbar when the window has none.
    if (mGraph)
        mGraph->AddToolBarActions(toolbar, mGraphMenu);
    if (toolbar)
        toolbar->show();
}

void MGraphWindow::RemoveLayerSlot(MLayer* layer) { RemoveGraphLayer(layer); }

QList<DataId> MGraphWindow::GetDataIds() const { return mGraph ? mGraph->GetDataIds(false) : QList<DataId>(); }

void MGraphWindow::SetRealization(int realization)
{
    if (mCanvas)
        mCanvas->SetRealization(realization);
}

// A window without a graph counts as having one realization.
int MGraphWindow::GetRealizationCount() const { return mGraph ? mGraph->GetRealizationCount() : 1; }

// The argument is passed on as withoutExport, so true leaves the export entry out of the menu. The
// canvas tools follow from the graph's type and are not affected.
void MGraphWindow::ShowAnimationControls(bool show) { SetupToolsAndMenu(HasModeTools(mGraphType), show); }

void MGraphWindow::ShowLayerProperties(MLayer*)
{
    if (!mGraph)
        return;
    // The kind is looked up by the graph widget's own serial id, not by the type code in
    // mGraphType. A kind without a dialog makes the command do nothing.
    const GraphKindRegistry::Kind* kind = GraphKindRegistry::Find(mGraph->GetSerialId());
    if (kind && kind->plainPropertiesDialog)
        kind->plainPropertiesDialog(*mGraph, this);
}

void MGraphWindow::SetRebuild(int graphType, const Rebuild& rebuild) { Rebuilds().insert(graphType, rebuild); }

// Changes to datasets the graph does not use are ignored.
void MGraphWindow::DatasetsChangedSlot(const QList<DataId>& ids)
{
    if (!mGraph || !mGraph->UsesAnyDataset(ids))
        return;
    const Rebuild rebuild = Rebuilds().value(mGraphType);
    if (!rebuild) {
        // The graph gets the whole list, including datasets it does not use, as long as it uses at
        // least one of them.
        for (const DataId& id : ids)
            mGraph->DatasetChanged(id);
        return;
    }
    // The old graph stays alive until the set-up replaces it: the rebuild reads its settings. A
    // graph the new values cannot draw leaves no empty window; the set-up has told the user why.
    if (!GraphRebuild::Run(*this, *mGraph, [&] { return rebuild(*this, *mGraph); }))
        CloseFrame();
}

void MGraphWindow::MakeStatsDock()
{
    if (!mStatsDock) {
        // The callback looks up mGraph at each call instead of holding the graph, so the dock
        // reads a rebuilt graph without being made anew. The dock creates its labels from the
        // lines given now, so a later graph must give as many.
        mStatsDock = new GraphStatsDock(
            *this, [this](bool selected) { return mGraph ? mGraph->GetStatEntries(selected, 0) : QStringList(); },
            mCanvas, true);
        connect(this, &MGraphWindow::GraphTimeChangedSignal, mStatsDock, &GraphStatsDock::Refresh);
        mStatsDock->SetShown(true);
    } else {
        // The old canvas went with the old graph, so the dock has to be tied to the new one to
        // hear of selections.
        mStatsDock->GetView()->FollowSelectionOf(mCanvas);
    }
    mStatsDock->GetView()->UpdateValuesSlot(true);
}

MGeoLayer* MGraphWindow::SetupScatterPlot(qint64 firstTime, qint64 secondTime, MGraphWindow* window,
                                          MGeoData* geography, const DataId& dataset, const QPointF* referencePoint,
                                          const QString& title)
{
    // Nothing in the window has been touched yet when this returns null, and the user is not told.
    if (!window || !geography || !geography->GetDataSource())
        return nullptr;
    auto* graph = new M2TimeScatterPlotWidget;
    window->SetGraph(graph, TwoTimeScatterplotGraph);
    if (QWidget* frame = window->parentWidget())
        frame->setWindowIcon(QIcon(QStringLiteral(":/visualization images/scatterplot.png")));
    const QString x = M2TimeScatterPlotWidget::TimeTitle(geography, dataset, firstTime);
    const QString y = M2TimeScatterPlotWidget::TimeTitle(geography, dataset, secondTime);
    QString windowTitle = QStringLiteral("Scatterplot: %1 vs. %2 (%3)").arg(x, y, geography->GetName());
    // A given title gets the prefix and, where the hook is installed, is made unique: "Porosity"
    // becomes "Scatterplot: Porosity" before the hook sees it. The default title does not pass
    // through the hook.
    if (!title.isEmpty()) {
        windowTitle = QStringLiteral("Scatterplot: ") + title;
        if (GraphWindowSetup::uniqueViewTitle)
            windowTitle = GraphWindowSetup::uniqueViewTitle(windowTitle);
    }
    window->setWindowTitle(windowTitle);
    graph->SetXAxisTitle(x);
    graph->SetYAxisTitle(y);
    graph->GetStatistics(false);
    graph->GetStatistics(true);
    window->show();
    // Lets the new window appear before the possibly long building starts. Other pending events
    // are handled here too, so slots may run while the graph has no layer yet.
    QCoreApplication::processEvents();
    return Guarded("There is insufficient memory to generate the scatterplot", "creating the scatterplot",
                   [&]() -> MGeoLayer* {
                       bool cancelled = false;
                       MGeoLayer* layer = BuildUnderProgress(
                           "Scatterplot", "Creating scatterplot...",
                           [&] {
            return graph->AddTimeScatterLayer(geography, dataset, firstTime, secondTime, x, y, referencePoint);
                           },
                           cancelled);
                       if (!layer) {
                           // A cancel is the user's own choice and stays silent. In both cases the
                           // new graph remains in the window without a layer.
                           if (!cancelled)
                               Warn("Invalid dataset", TwoTimePoints::FailureText());
                           return nullptr;
                       }
                       window->AttachGraphLayer(layer);
                       layer->UpdateTime(0);
                       // Follows the layer, so that the dock's labels are made from a graph that
                       // has its data, and precedes the tools, which look for the dock's action.
                       window->MakeStatsDock();
                       window->SetupToolsAndMenu(true, true);
                       return layer;
                   });
}

MGeoLayer* MGraphWindow::SetupTimePlot(const DataId& dataset, const QString& title, MGraphWindow* window,
                                       MGeoData* geography)
{
    if (!window || !geography || !geography->GetDataSource())
        return nullptr;
    auto* graph = new MTimePlotWidget;
    window->SetGraph(graph, TimePlotGraph);
    if (QWidget* frame = window->parentWidget())
        frame->setWindowIcon(QIcon(QStringLiteral(":/visualization images/time.png")));
    const QString name = geography->GetDataSource()->GetDisplayName(int(dataset));
    // A given title is used exactly as it is, with no prefix and no check that it is unique.
    window->setWindowTitle(title.isEmpty() ? QStringLiteral("Time plot: %1 (%2)").arg(name, geography->GetName())
                                           : title);
    graph->SetXAxisTitle(QStringLiteral("Time"));
    graph->SetYAxisTitle(name);
    window->show();
    QCoreApplication::processEvents();
    return Guarded(
        "There is insufficient memory to generate the time plot", "creating the time plot", [&]() -> MGeoLayer* {
            bool cancelled = false;
            auto* vector = qobject_cast<MVectorData*>(geography);
            MGeoLayer* layer = BuildUnderProgress(
                "Time plot", "Creating time plot...",
                [&]() -> MGeoLayer* {
                    // A geography that is not a vector one gives a null layer and so ends in the
                    // same warning as an empty dataset.
                    return vector ? graph->CreateTimePlotLayer(vector, dataset, QStringLiteral("Time"), name) : nullptr;
                },
                cancelled);
            if (!layer) {
                if (!cancelled)
                    Warn("Invalid dataset", QCoreApplication::translate(
                                                "MGraphWindow", "The time plot could not be created.  "
                                                                "The dataset is empty or contains no valid values."));
                return nullptr;
            }
            graph->SetConnectObservations(true);
            window->AttachGraphLayer(layer);
            // A time plot gets no canvas tools and no statistics dock.
            window->SetupToolsAndMenu(false, true);
            return layer;
        });
}

void MGraphWindow::selectionChangedSlot()
{
    if (!mGraph)
        return;
    MGeoLayer* shown = nullptr;
    // Only the first visible layer counts. With none visible, the method returns below and both
    // the stored text and the status bar stay as they were.
    for (MGeoLayer* layer : mGraph->GetLayerCanvas()->GetGeoLayers())
        if (layer->IsVisible()) {
            shown = layer;
            break;
        }
    if (!shown)
        return;
    mSelectionText.clear();
    // The count is shown only when this layer is the primary selector. With 3 objects selected the
    // bar reads "Objects selected: 3", three spaces and the other status text; with 0 it shows the
    // other text alone.
    if (shown->IsPrimarySelector()) {
        const int count = shown->GetSelectedCount();
        if (count == 1)
            mSelectionText = tr("1 object selected");
        else if (count > 1)
            mSelectionText = tr("Objects selected: ") + QString::number(count);
    }
    statusBar()->showMessage(mSelectionText.isEmpty() ? mOtherStatusText
                                                      : mSelectionText + QStringLiteral("   ") + mOtherStatusText);
}

void MGraphWindow::Save(QDataStream& stream)
{
    // The window's part comes first and the graph second, the order in which Restore reads them.
    MFrameWindow::Save(stream);
    SaveGraph(stream, mGraphType);
}

void MGraphWindow::Restore(QDataStream& stream)
{
    // Copied before anything is read, so the layout test further down uses the value that held
    // when this record was begun.
    const int version = loadingVersionNumber;
    MFrameWindow::Restore(stream);
    if (stream.status() != QDataStream::Ok)
        return;
    qint32 type = -1;
    MGraphWidget* graph = ReadGraph(stream, type);
    if (!graph)
        return;
    const QList<MGeoLayer*> layers = graph->GetLayerCanvas()->GetGeoLayers();
    if (stream.status() != QDataStream::Ok || layers.size() != 1) {
        // The graph has not been given to the window yet, so nothing else would delete it.
        delete graph;
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    SetGraph(graph, type);
    // The dock must exist before the tools are set up, which add its action, and before the saved
    // layout is applied, which may place it.
    if (HasStatistics(type))
        MakeStatsDock();
    SetupToolsAndMenu(HasModeTools(type), true);
    MGeoLayer* layer = layers.first();
    AttachGraphLayer(layer);
    layer->UpdateTime(0);
    // Version 120000 reads a layout here, while 119999 reads nothing more and starts with the dock
    // hidden.
    if (version >= kFirstVersionWithLayout) {
        QByteArray state;
        stream >> state;
        if (stream.status() == QDataStream::Ok)
            DockLayoutCheck::Apply(state, *this);
    } else if (MStatsView* dock = GetStatsView()) {
        dock->hide();
    }
    if (MStatsView* dock = GetStatsView())
        GetStatsAction()->setChecked(!dock->isHidden());
}
