/*
 * Holds one graph widget and keeps the window around it in step: canvas connections, toolbar,
 * menu, status text and saved record. Restore shows the order of setting up: SetGraph makes the
 * widget central and connects its canvas, SetupToolsAndMenu fills the bars, and AttachGraphLayer
 * links the layer with its geography. When datasets change, DatasetsChangedSlot looks up a rebuild
 * function by graph type in a table shared by all windows, and without one tells the graph of each
 * changed dataset.
 */
#include "graphs/MGraphWindow.h"

#include "base/ProgramServices.h"
#include "base/ProgressSection.h"
#include "frames/DockLayoutCheck.h"
#include "graphs/GraphPropertiesDialogs.h"
#include "graphs/GraphRebuild.h"
#include "graphs/MGraphWidget.h"
#include "layers/MGeoLayer.h"
#include "map/MGeoLayerCanvas.h"

#include "MGeoData.h"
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

namespace {

// Records from this version on end with the window's dock and toolbar layout.
constexpr int kFirstVersionWithLayout = 120000;

// Made on first use, so SetRebuild can be called even while other static objects are still being
// set up.
QMap<int, MGraphWindow::Rebuild>& Rebuilds()
{
    static QMap<int, MGraphWindow::Rebuild> rebuilds;
    return rebuilds;
}

} // namespace

MGraphWindow::MGraphWindow() = default;

// InitializeWindow is virtual and therefore runs after construction, not in the constructor.
MSerial* MGraphWindow::Create()
{
    auto* window = new MGraphWindow;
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
    // Lays the window out at once instead of on a later event, so the sizes are settled before it
    // shows.
    if (layout())
        layout()->activate();
    show();
}

void MGraphWindow::SetGraph(MGraphWidget* graph, int graphType)
{
    // The old graph goes before the new one takes its place; setting the same graph again must not
    // delete it.
    if (mGraph && mGraph != graph)
        delete mGraph;
    mGraph = graph;
    mGraphType = graphType;
    // The canvas came from the old graph, so it is cleared even when no new one follows;
    // SetRealization tests it for null.
    mCanvas = nullptr;
    if (!graph)
        return;
    setCentralWidget(graph);
    ConnectGraphCanvas();
}

void MGraphWindow::ConnectGraphCanvas()
{
    mCanvas = mGraph->GetLayerCanvas();
    ConnectCanvas(mCanvas, this);
    connect(mCanvas, SIGNAL(boundsChanged()), mGraph, SLOT(boundsChangedSlot()), Qt::UniqueConnection);
}

void MGraphWindow::AttachGraphLayer(MGeoLayer* layer)
{
    connect(layer, &MGeoLayer::LayerChangedSignal, this, &MGraphWindow::LayerChangedSlot, Qt::UniqueConnection);
    layer->SetGraphWindow(this);
    MGeoData* geography = layer->GetGeoData();
    if (!geography)
        return;
    // The manager is asked for before the layer is added as one, so the layer is linked with a
    // manager that was already there.
    if (MLinker* manager = geography->GetObjectManager())
        MLinker::LinkViews(manager, layer);
    geography->AddObjectManager(layer);
}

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
    }

    // clear() deletes the entries the menu itself made, such as copy and export, while actions
    // owned elsewhere live on; a repeated call therefore adds nothing twice.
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

    // Comes last so that the graph's own entries follow the common ones; toolbar may be null here.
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

int MGraphWindow::GetRealizationCount() const { return mGraph ? mGraph->GetRealizationCount() : 1; }

void MGraphWindow::ShowAnimationControls(bool show) { SetupToolsAndMenu(mGraphType == TwoTimeScatterplotGraph, show); }

void MGraphWindow::ShowLayerProperties(MLayer*)
{
    if (mGraph && GraphPropertiesDialogs::Show(*mGraph, this))
        return;
    // The other graphs' property dialogs are not part of the program yet.
    if (ProgramServices* program = ProgramServices::Instance())
        program->NotAvailableYet(tr("The graph properties dialog"));
}

void MGraphWindow::SetRebuild(int graphType, const Rebuild& rebuild) { Rebuilds().insert(graphType, rebuild); }

void MGraphWindow::DatasetsChangedSlot(const QList<DataId>& ids)
{
    if (!mGraph || !mGraph->UsesAnyDataset(ids))
        return;
    const Rebuild rebuild = Rebuilds().value(mGraphType);
    if (!rebuild) {
        // UsesAnyDataset tells that at least one id is used, not which, so each is passed on.
        for (const DataId& id : ids)
            mGraph->DatasetChanged(id);
        return;
    }
    // The old graph stays alive until the set-up replaces it: the rebuild reads its settings.
    GraphRebuild::Run(*this, *mGraph, [&] { return rebuild(*this, *mGraph); });
}

void MGraphWindow::selectionChangedSlot()
{
    if (!mGraph)
        return;
    MGeoLayer* shown = nullptr;
    // Only the first visible layer counts; with none the status text stays as it was.
    for (MGeoLayer* layer : mGraph->GetLayerCanvas()->GetGeoLayers())
        if (layer->IsVisible()) {
            shown = layer;
            break;
        }
    if (!shown)
        return;
    mSelectionText.clear();
    // Three selected objects give "Objects selected: 3" followed by mOtherStatusText; with none
    // selected, or a layer that is not the primary selector, mOtherStatusText shows alone.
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
    MFrameWindow::Save(stream);
    SaveGraph(stream, mGraphType);
}

void MGraphWindow::Restore(QDataStream& stream)
{
    // Kept from before the nested reads, so the layout test below uses the value at entry.
    const int version = loadingVersionNumber;
    MFrameWindow::Restore(stream);
    if (stream.status() != QDataStream::Ok)
        return;
    qint32 type = -1;
    MGraphWidget* graph = ReadGraph(stream, type);
    if (!graph)
        return;
    const QList<MGeoLayer*> layers = graph->GetLayerCanvas()->GetGeoLayers();
    // The window does not own the graph until SetGraph, so a refused one is deleted here. The test
    // must come before layers.first(), which needs a layer.
    if (stream.status() != QDataStream::Ok || layers.size() != 1) {
        delete graph;
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    SetGraph(graph, type);
    SetupToolsAndMenu(type == TwoTimeScatterplotGraph, true);
    MGeoLayer* layer = layers.first();
    AttachGraphLayer(layer);
    layer->UpdateTime(0);
    // A record of version 119999 has no layout at its end, so reading one would take bytes of what
    // follows. If the read fails, no layout is applied.
    if (version >= kFirstVersionWithLayout) {
        QByteArray state;
        stream >> state;
        if (stream.status() == QDataStream::Ok)
            DockLayoutCheck::Apply(state, *this);
    }
}
