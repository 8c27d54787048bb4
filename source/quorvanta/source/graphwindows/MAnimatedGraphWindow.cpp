/*
 * Holds one graph widget in an animated window and keeps its canvas, statistics dock, tools, time
 * and realization in step with it. SetGraph installs the widget and its canvas connections, and
 * AttachGraphLayer then ties the layer to the window and to its geography. Time changes pass
 * through UpdateTime, which sets the graph's time before it signals the statistics. The kind
 * number selects the window texts, the rebuild and the properties dialog, the last two from
 * registries shared by the windows of this class. Restore repeats the set-up from a stream and
 * checks the record before the window takes the graph.
 */
#include "graphwindows/MAnimatedGraphWindow.h"

#include "frames/DockLayoutCheck.h"
#include "base/ErrorReporting.h"
#include "base/ProgramServices.h"
#include "base/ProgressSection.h"
#include "frames/MAnimationToolBar.h"
#include "graphwindows/GraphRebuild.h"
#include "graphwindows/GraphWindowSetup.h"
#include "plots/MGraphWidget.h"
#include "graphwindows/MStatsView.h"
#include "layers/MGeoLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "movie/AnimatedWindowFrames.h"

#include "ControllerInterface.h"
#include "MGeoData.h"
#include "MLinker.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QAction>
#include <QIcon>
#include <QLayout>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <utility>

namespace {

// Records from this version on store the window's time format in its animation part.
constexpr int kFirstVersionWithTimeFormat = 107000;
// Records from this version on end with the window's dock and toolbar layout.
constexpr int kFirstVersionWithLayout = 120000;

// The map is created on first use, so a rebuild can be registered even while other static objects
// are still being initialized. The returned reference is the one shared map, not a copy.
QMap<int, MAnimatedGraphWindow::Rebuild>& Rebuilds()
{
    static QMap<int, MAnimatedGraphWindow::Rebuild> rebuilds;
    return rebuilds;
}

// The kinds the window has, with what each shows beside its graph (the window texts each kind of
// graph registers).
bool IsKnownKind(int kind) { return GraphWindowSetup::Texts(kind) != nullptr; }

// A kind without registered texts has no statistics, so callers may ask before the kind is known
// to be valid.
bool HasStatistics(int kind)
{
    const GraphWindowSetup::KindTexts* texts = GraphWindowSetup::Texts(kind);
    return texts && texts->statistics;
}

bool HasModeTools(int kind)
{
    const GraphWindowSetup::KindTexts* texts = GraphWindowSetup::Texts(kind);
    return texts && texts->modeTools;
}

bool IsDateFormat(TimeFormat format) { return format == DateOnly || format == DateAndTime; }

} // namespace

// During construction this call resolves to this class's InitializeWindow, not to an override in a
// derived class.
MAnimatedGraphWindow::MAnimatedGraphWindow(TimeFormat format) : GraphFrame(format) { InitializeWindow(); }

MSerial* MAnimatedGraphWindow::Create() { return new MAnimatedGraphWindow; }

// The base part runs first, then the graph menu is added. SetupGraphTools later fills that menu
// and relies on it being there.
void MAnimatedGraphWindow::InitializeWindow()
{
    MAnimatedCanvasWindow::InitializeWindow();
    AddGraphMenu();
}

// Registering a kind again replaces its earlier rebuild. DatasetsChangedSlot looks it up by the
// window's kind, and a kind without an entry keeps its graph when data changes.
void MAnimatedGraphWindow::SetRebuild(int kind, const Rebuild& rebuild) { Rebuilds().insert(kind, rebuild); }

namespace {

QMap<int, MAnimatedGraphWindow::PropertiesDialog>& PropertiesDialogs()
{
    static QMap<int, MAnimatedGraphWindow::PropertiesDialog> dialogs;
    return dialogs;
}

} // namespace

void MAnimatedGraphWindow::SetPropertiesDialog(int kind, const PropertiesDialog& dialog)
{
    PropertiesDialogs().insert(kind, dialog);
}

// Replaces the window's graph and deletes the old one; passing the graph already shown keeps it
// and only renews the kind and the connections. The main window takes ownership of the central
// widget, so the caller must not delete the graph afterwards.
void MAnimatedGraphWindow::SetGraph(MGraphWidget* graph, int kind)
{
    if (mGraph && mGraph != graph) {
        // The old graph's canvas goes with it; nothing may point at it meanwhile.
        mCanvas = nullptr;
        delete mGraph;
    }
    mGraph = graph;
    mGraphKind = kind;
    setCentralWidget(graph);
    ConnectGraphCanvas();
}

// Called after each change of graph, since the canvas belongs to the graph. A statistics dock made
// for an earlier graph is moved to the new canvas here; otherwise it would go on following the old
// selection.
void MAnimatedGraphWindow::ConnectGraphCanvas()
{
    mCanvas = mGraph->GetLayerCanvas();
    ConnectCanvas(mCanvas, this);
    // The unique connection keeps a repeated call with the same graph from running the slot twice
    // for one change.
    connect(mCanvas, SIGNAL(boundsChanged()), mGraph, SLOT(boundsChangedSlot()), Qt::UniqueConnection);
    if (MStatsView* dock = GetStatsView())
        dock->FollowSelectionOf(mCanvas);
}

void MAnimatedGraphWindow::RemoveLayerSlot(MLayer* layer) { RemoveGraphLayer(layer); }

// Makes the same comparison as CheckTimeFormat but answers false instead of asserting, which lets
// Restore reject a damaged record before the window takes the graph. The two date formats suit
// each other; other formats must be equal. The range test relies on DateOnly being the first valid
// format and PlainNumber the last.
bool MAnimatedGraphWindow::FitsTimeFormat(MGeoData* geography) const
{
    const TimeFormat own = GetTimeFormat();
    const TimeFormat theirs = geography->GetTheTimeFormat();
    if (own < DateOnly || own > PlainNumber)
        return false;
    return IsDateFormat(own) ? IsDateFormat(theirs) : theirs == own;
}

void MAnimatedGraphWindow::CheckTimeFormat(MGeoData* geography)
{
    const TimeFormat own = GetTimeFormat();
    VELT_ASSERT_MSG(own >= DateOnly && own <= PlainNumber, "Invalid time format");
    const TimeFormat theirs = geography->GetTheTimeFormat();
    if (IsDateFormat(own)) {
        VELT_ASSERT_MSG(IsDateFormat(theirs), "geodata->GetTheTimeFormat() == TimeFormat_Dates or "
                                              "geodata->GetTheTimeFormat() == TimeFormat_DateTimes");
        // A date-only window takes over the geography's format, so it becomes date-and-time if the
        // geography is. A date-and-time window keeps its own format even for a date-only
        // geography.
        if (own == DateOnly)
            SetTimeFormat(theirs);
    } else {
        VELT_ASSERT_MSG(theirs == own, "geodata->GetTheTimeFormat() == mTimeFormat");
    }
}

// Needs the layer's graph to be in the window already. The time format is settled before the layer
// is connected or linked, and a layer without a geography gets the signal connection but no
// linking with other views.
void MAnimatedGraphWindow::AttachGraphLayer(MGeoLayer* layer)
{
    MGeoData* geography = layer->GetGeoData();
    if (geography)
        CheckTimeFormat(geography);
    connect(layer, &MGeoLayer::LayerChangedSignal, this, &MAnimatedGraphWindow::LayerChangedSlot, Qt::UniqueConnection);
    // An empty time span leaves nothing to animate, so the controls are hidden; this also rebuilds
    // the tools and menu through ShowAnimationControls.
    if (mStartTime == mEndTime)
        ShowAnimationControls(true);
    if (!geography)
        return;
    if (MLinker* manager = geography->GetObjectManager())
        MLinker::LinkViews(manager, layer);
    geography->AddObjectManager(layer);
}

// The dock is made once and reused, so later calls only show or hide it and refresh its values. It
// takes mCanvas when it is made, which is why SetGraph has to come first.
void MAnimatedGraphWindow::MakeStatsDock(bool shown)
{
    if (!mStatsDock) {
        mStatsDock = new GraphStatsDock(
            *this, [this](bool selected) { return GetStatEntries(selected); }, mCanvas, false);
        // Ties the dock to the window's time: UpdateTime emits this signal once the graph has the
        // new time, so the refreshed statistics belong to it.
        connect(this, &MAnimatedGraphWindow::GraphTimeChangedSignal, mStatsDock, &GraphStatsDock::Refresh);
    }
    mStatsDock->SetShown(shown);
    mStatsDock->GetView()->UpdateValuesSlot(true);
}

QStringList MAnimatedGraphWindow::GetStatEntries(bool selected) const
{
    return mGraph ? mGraph->GetStatEntries(selected, GetCurrentTime()) : QStringList();
}

// Builds the toolbar and the graph menu anew each time, since one window may pass here several
// times, as when Restore is followed by hidden animation controls. The toolbar may be null, and
// then only the menu is filled.
void MAnimatedGraphWindow::SetupGraphTools(bool modeTools, bool noAnimation)
{
    QToolBar* toolbar = GetViewToolBar();
    if (QMenu* toolbars = GetToolbarsMenu(); toolbars && !toolbars->actions().isEmpty())
        toolbars->actions().first()->setText(tr("Graph tools"));
    const QList<QAction*> tools = { mSelectAction, mZoomInAction, mZoomOutAction, mZoomToFitAction, mPanAction };
    if (toolbar) {
        toolbar->setWindowTitle(tr("Graph tools"));
        toolbar->clear();
        if (modeTools)
            toolbar->addActions(tools);
        toolbar->addAction(mPropertiesAction);
        toolbar->addAction(mPrintAction);
        if (QAction* statistics = GetStatsAction())
            toolbar->addAction(statistics);
    }

    // Clearing comes first so that a repeated call does not list the entries twice. Actions the
    // menu itself created, such as the copy action below, are made again; the shared member
    // actions are only added back.
    mGraphMenu->clear();
    mGraphMenu->addAction(mSynchronizeAction);
    if (modeTools) {
        mGraphMenu->addSeparator();
        mGraphMenu->addActions(tools);
    }
    mGraphMenu->addSeparator();
    mGraphMenu->addAction(mSelectAllAction);
    mGraphMenu->addAction(mDeselectAllAction);
    mGraphMenu->addSeparator();
    if (!noAnimation)
        mGraphMenu->addAction(QIcon(QStringLiteral(":/file images/export.png")), tr("Export animation"), this,
                              &MAnimatedGraphWindow::ExportMovie);
    QAction* copy = mGraphMenu->addAction(tr("Copy\tCtrl+C"), this, &MAnimatedGraphWindow::CopyToClipboard);
    copy->setShortcut(QKeySequence(tr("Ctrl+C")));
    mGraphMenu->addAction(mPropertiesAction);
    mGraphMenu->addAction(mPrintAction);
    mGraphMenu->addSeparator();
    if (QAction* statistics = GetStatsAction())
        mGraphMenu->addAction(statistics);

    // The graph's own actions come last, after both clears; added earlier they would be lost. It
    // is handed the toolbar even when that is null.
    if (mGraph)
        mGraph->AddToolBarActions(toolbar, mGraphMenu);
    if (toolbar)
        toolbar->show();
}

// Turns a span with open or closed ends into first and last included times, in whole steps. From
// 10 to 20 with the end excluded gives 10 and 19; with both ends excluded, 11 and 19. An invalid
// span gives 0 and 0, which the other methods treat as nothing to animate.
void MAnimatedGraphWindow::TakeInclusiveSpan(const TimeStamp& span)
{
    if (span.isValid()) {
        mStartTime = span.startTime + (span.inclusiveStart ? 0 : 1);
        mEndTime = span.endTime - (span.inclusiveEnd ? 0 : 1);
    } else {
        mStartTime = mEndTime = 0;
    }
}

void MAnimatedGraphWindow::TakeTimeSpan(const TimeStamp& span)
{
    TakeInclusiveSpan(span);
    if (mStartTime == mEndTime && mAnimationToolBar)
        mAnimationToolBar->hide();
    // Forced: a graph rebuilt in the window has not seen the time yet, even when the window's
    // time stays where it was, and would show no statistics and no least-squares lines.
    UpdateTime(mStartTime, true);
    // The step follows from the length of the span just taken. The toolbar is then given the range
    // before the current time, and that time has already been moved to the start by UpdateTime.
    mTimeStep = GetDefaultTimeStep(mEndTime - mStartTime);
    if (mAnimationToolBar) {
        mAnimationToolBar->SetTimeRange(mStartTime, mEndTime);
        mAnimationToolBar->SetTime(mCurrentTime);
    }
}

// Without force, an unchanged time does nothing. Otherwise the new time is stored, passed to the
// graph and then announced, in that order, because listeners such as the statistics dock read
// values at the window's current time.
void MAnimatedGraphWindow::UpdateTime(qint64 time, bool force)
{
    if (!force && time == mCurrentTime)
        return;
    mCurrentTime = time;
    if (mGraph) {
        try {
            mGraph->SetTime(time);
        } catch (...) {
            // A graph that cannot show the time closes the window. The return skips the signal and
            // the project's dirty mark, so nothing more is done with the failed graph here.
            ErrorReporting::Report(std::current_exception(),
                                   ErrorReporting::CommandFailureText(QStringLiteral("updating the map time")));
            CloseFrame();
            return;
        }
    }
    emit GraphTimeChangedSignal();
    if (ControllerBase* controller = InstalledController())
        controller->MarkProjectDirty();
}

void MAnimatedGraphWindow::SetRealization(int realization)
{
    if (mGraph)
        mGraph->SetRealization(realization);
}

void MAnimatedGraphWindow::UpdateRealizationCount()
{
    if (mAnimationToolBar && mGraph)
        mAnimationToolBar->SetRealizationCount(mGraph->GetRealizationCount());
}

// Restore calls this after the graph has its time and the toolbar its realization count. With 3
// realizations, a stored 2 is shown as 2, while a stored 5 or -1 becomes 0.
void MAnimatedGraphWindow::ShowRestoredRealization(MGeoLayer& layer)
{
    // The graph counted its values before its layer read the realization it shows; one the data
    // no longer has is shown as the first.
    const int realization = layer.GetRealization();
    const int shown = realization >= 0 && realization < mGraph->GetRealizationCount() ? realization : 0;
    // Only a stored 0 skips the call, as the graph shows the first realization already. A stored 5
    // that fell back to 0 still needs it, to replace the number the layer read.
    if (shown != 0 || realization != 0)
        mGraph->SetRealization(shown);
    if (QSpinBox* box = mAnimationToolBar ? mAnimationToolBar->GetRealizationBox() : nullptr) {
        // Blocks the box's signals while its value is set, so that showing the restored number
        // does not come back as a user's change.
        const QSignalBlocker quiet(box);
        box->setValue(shown);
    }
}

// The flag goes on as SetupGraphTools' noAnimation, so hiding the controls also takes "Export
// animation" out of the menu.
void MAnimatedGraphWindow::ShowAnimationControls(bool hide)
{
    MAnimatedCanvasWindow::ShowAnimationControls(hide);
    SetupGraphTools(HasModeTools(mGraphKind), hide);
}

void MAnimatedGraphWindow::ExportMovie() { AnimatedWindowFrames::ExportMovie(this); }

// The layer argument is ignored: the window's kind picks the dialog. An unknown kind is an error,
// while a known kind without a registered dialog simply opens nothing.
void MAnimatedGraphWindow::ShowLayerProperties(MLayer*)
{
    ErrorReporting::RunCommand(QStringLiteral("in the graph properties dialog"), [this] {
        VELT_ASSERT_MSG(IsKnownKind(mGraphKind), "Invalid graph type");
        if (const PropertiesDialog dialog = PropertiesDialogs().value(mGraphKind); dialog && mGraph)
            dialog(*this, *mGraph);
    });
}

void MAnimatedGraphWindow::GeographyChanged(MGeoData* geography)
{
    if (!mAnimationToolBar || !mGraph)
        return;
    // The toolbar's time format changes only if one of the graph's layers shows this geography;
    // the current time is set again in either case, after the format.
    for (MGeoLayer* layer : mGraph->GetLayerCanvas()->GetGeoLayers())
        if (layer->GetGeoData() == geography) {
            mAnimationToolBar->SetTimeFormat(geography->GetTheTimeFormat());
            break;
        }
    mAnimationToolBar->SetTime(mCurrentTime);
}

// Data the graph does not use is ignored. For a kind with a rebuild the whole graph is made anew;
// otherwise the existing graph is told of each changed dataset, including those it may not use.
void MAnimatedGraphWindow::DatasetsChangedSlot(const QList<DataId>& ids)
{
    if (!mGraph || !mGraph->UsesAnyDataset(ids))
        return;
    // The kind decides before anything is taken down: a kind without a rebuild keeps its graph.
    const Rebuild rebuild = Rebuilds().value(mGraphKind);
    if (!rebuild) {
        for (const DataId& id : ids)
            mGraph->DatasetChanged(id);
        return;
    }
    // The old graph stays alive until the set-up replaces it: the rebuild reads its settings. A
    // graph the new values cannot draw leaves no empty window; the set-up has told the user why.
    if (!GraphRebuild::Run(*this, *mGraph, [&] { return rebuild(*this, *mGraph); }))
        CloseFrame();
}

// Reports on the first visible layer only and then returns; with no visible layer the status bar
// stays as it is. Three selected objects give "Objects selected: 3" followed by the position text,
// and an empty selection leaves the position text alone.
void MAnimatedGraphWindow::selectionChangedSlot()
{
    if (!mGraph)
        return;
    for (MGeoLayer* layer : mGraph->GetLayerCanvas()->GetGeoLayers()) {
        if (!layer->IsVisible())
            continue;
        mSelectionText.clear();
        const int count = layer->GetSelectedCount();
        if (count == 1)
            mSelectionText = tr("1 object selected");
        else if (count > 1)
            mSelectionText = tr("Objects selected: ") + QString::number(count);
        statusBar()->showMessage(mSelectionText.isEmpty() ? mPositionText
                                                          : mSelectionText + QStringLiteral("   ") + mPositionText);
        return;
    }
}

// Pulls the window's frame back into a workspace that may be smaller than the one its geometry was
// stored for. Tabbed, maximized and minimized windows are left alone, since their size is not set
// by the stored geometry.
void MAnimatedGraphWindow::FitIntoWorkspace()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || area->viewMode() != QMdiArea::SubWindowView || frame->isMaximized() || frame->isMinimized())
        return;
    const QSize room = area->contentsRect().size();
    // Works on one axis: the size is limited first, then the position moves to make it fit. In a
    // room of 800, a frame at 700 of size 300 goes to 500; one at 50 of size 1000 becomes 800 wide
    // at 0. The lower limits keep the size at 1 or more and the position at 0 or more.
    const auto place = [](int at, int size, int room) {
        size = std::max(1, std::min(size, room));
        return std::make_pair(std::max(0, std::min(at, room - size)), size);
    };
    const QRect stored = frame->geometry();
    const auto [x, width] = place(stored.x(), stored.width(), room.width());
    const auto [y, height] = place(stored.y(), stored.height(), room.height());
    if (QRect(x, y, width, height) != stored)
        frame->setGeometry(x, y, width, height);
}

// The frame is fitted before the graph initializes, so the graph starts from the corrected
// geometry.
void MAnimatedGraphWindow::ShowView()
{
    MAnimatedCanvasWindow::ShowView();
    FitIntoWorkspace();
    if (mGraph)
        mGraph->Initialize();
    if (MStatsView* dock = GetStatsView()) {
        GetStatsAction()->setChecked(!dock->isHidden());
        if (!dock->isHidden())
            dock->UpdateValuesSlot(true);
        // Applies pending layout changes now instead of at the next event, so the dock and the
        // graph have their places before the window is shown.
        if (layout())
            layout()->activate();
    }
    show();
}

// The base part comes first and the graph with its kind after it; Restore reads them in the same
// order, so the two must change together.
void MAnimatedGraphWindow::Save(QDataStream& stream)
{
    MAnimatedCanvasWindow::Save(stream);
    SaveGraph(stream, mGraphKind);
}

void MAnimatedGraphWindow::Restore(QDataStream& stream)
{
    const int version = loadingVersionNumber;
    MAnimatedCanvasWindow::Restore(stream);
    if (stream.status() != QDataStream::Ok)
        return;
    qint32 kind = -1;
    MGraphWidget* graph = ReadGraph(stream, kind);
    if (!graph)
        return;
    const QList<MGeoLayer*> layers = graph->GetLayerCanvas()->GetGeoLayers();
    MGeoData* geography = layers.size() == 1 ? layers.first()->GetGeoData() : nullptr;
    // Records before the window kept its time format take the geography's; a later record whose
    // format does not suit its geography is damaged, and only this window is left out.
    if (version < kFirstVersionWithTimeFormat && geography)
        SetTimeFormat(geography->GetTheTimeFormat());
    // A record must hold exactly one layer, a known kind and a format that suits the geography. Up
    // to here the graph belongs to this method, so a rejected one is deleted here, and the stream
    // is marked corrupt to tell the caller.
    if (stream.status() != QDataStream::Ok || !IsKnownKind(kind) || layers.size() != 1
        || (geography && !FitsTimeFormat(geography))) {
        delete graph;
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // From here the window owns the graph. This has to precede the statistics dock, which needs
    // the canvas, and the attaching of the layer.
    SetGraph(graph, kind);
    if (HasStatistics(kind))
        MakeStatsDock(GraphWindowSetup::Texts(kind)->statisticsShownOnRestore);
    SetupGraphTools(HasModeTools(kind), false);
    if (HasModeTools(kind)) {
        addToolBarBreak(Qt::TopToolBarArea);
        if (QToolBar* toolbar = GetViewToolBar())
            addToolBar(Qt::TopToolBarArea, toolbar);
    }
    AttachGraphLayer(layers.first());
    if (geography)
        TakeInclusiveSpan(geography->GetTimeBounds());
    if (mAnimationToolBar) {
        mAnimationToolBar->SetTimeRange(mStartTime, mEndTime);
        mAnimationToolBar->SetTime(mCurrentTime);
    }
    // Sets the time on the graph directly instead of through UpdateTime, so restoring does not
    // mark the project as changed.
    graph->SetTime(mCurrentTime);
    UpdateRealizationCount();
    ShowRestoredRealization(*layers.first());
    if (version < kFirstVersionWithLayout) {
        if (MStatsView* dock = GetStatsView())
            dock->hide();
        return;
    }
    QByteArray state;
    stream >> state;
    if (stream.status() != QDataStream::Ok)
        return;
    DockLayoutCheck::Apply(state, *this);
    // The stored layout may have shown or hidden the dock, so the dock object is told what
    // actually holds now.
    if (mStatsDock)
        mStatsDock->StatsViewVisibilityChanged(!mStatsDock->GetView()->isHidden());
}
