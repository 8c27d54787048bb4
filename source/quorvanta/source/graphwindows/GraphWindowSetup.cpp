/*
 * Fills a graph window in two stages. A set-up function for one kind of graph checks its input,
 * creates the kind's widget and describes the graph in a Graph: titles, time span, realization
 * count and a function that builds the layer. Run then hands the widget to the window, shows the
 * window, calls the builder under a progress dialog and adds animation controls, statistics and
 * tools. Because the builder runs inside Run, a null layer or an exception from it is answered
 * there, with texts of the kind.
 */
#include "graphwindows/GraphWindowSetup.h"

#include "base/ErrorReporting.h"
#include "base/ProgramServices.h"
#include "frames/GraphKindRegistry.h"
#include "frames/MAnimationToolBar.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/HistogramSetup.h"
#include "plots/M2DHistogramWidget.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MGraphWidget.h"
#include "plots/MHistogramLayer.h"
#include "plots/MHistogramWidget.h"
#include "plots/MScatterPlotWidget.h"
#include "graphwindows/MStatsView.h"
#include "plots/MPCPlotWidget.h"
#include "plots/PolylineLayer.h"
#include "plots/MVariogramCloudLayer.h"
#include "plots/MVariogramCloudWidget.h"
#include "map/MGeoLayerCanvas.h"
#include "layers/MGeoLayer.h"

#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMdiSubWindow>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace {

void Warn(const QString& title, const QString& text)
{
    if (ProgramServices::warningBox)
        ProgramServices::warningBox(title, text);
}

// Builds the layer inside the progress dialog that is open, or inside one of its own, and notes
// whether the user cancelled it before the dialog closes.
MGeoLayer* BuildUnderProgress(const GraphWindowSetup::KindTexts& texts, const std::function<MGeoLayer*()>& build,
                              bool& cancelled)
{
    // Declared outside the condition so that a dialog created here lasts through the build and the
    // reading of the cancel state. It stays empty when another dialog is already open, and that
    // one is left to its owner.
    std::unique_ptr<VELT_Progress> own;
    if (!VELT_Progress::UsingProgressBar())
        own = std::make_unique<VELT_Progress>(texts.progressTitle, texts.progressText, "Cancel");
    // A missing builder counts as one that gave no layer.
    MGeoLayer* layer = build ? build() : nullptr;
    cancelled = VELT_Progress::ProgressBarCanceled();
    return layer;
}

int RealizationCount(MDataSource* source, const DataId& id)
{
    const MDataset* data = source->GetDataset(id);
    // A dataset that the source does not give counts as one realization, the same default a Graph
    // starts with.
    return data ? data->GetRealizationCount() : 1;
}

} // namespace

// Empty until installed. Run tests it before the call, since calling an empty std::function
// throws.
std::function<QString(const QString&)> GraphWindowSetup::uniqueViewTitle;

const GraphWindowSetup::KindTexts* GraphWindowSetup::Texts(int kind)
{
    const GraphKindRegistry::Kind* graph = GraphKindRegistry::ForWindowKind(kind);
    // Points into the registry's own entry, so the caller must not delete it.
    return graph ? &graph->window : nullptr;
}

bool GraphWindowSetup::CanSetUp(const GraphRequests::Request& request)
{
    const GraphKindRegistry::Kind* kind = GraphKindRegistry::Find(request.kind);
    // The tests run from left to right: the entry must exist before its members are read, and
    // setUp must hold a function because SetUp calls it without another test.
    return kind && kind->animated && kind->setUp && GraphRequests::Fault(request).isEmpty();
}

MGeoLayer* GraphWindowSetup::SetUp(MAnimatedGraphWindow& window, const GraphRequests::Request& request)
{
    if (!CanSetUp(request))
        return nullptr;
    // CanSetUp has just found this entry and its function, so neither is tested again.
    return GraphKindRegistry::Find(request.kind)->setUp(window, request);
}

MGeoLayer* GraphWindowSetup::SetupPCPlot(const QString& title, MAnimatedGraphWindow& window, MGeoData* geography,
                                         const QList<DataId>& datasets)
{
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    // The cast gives null for a null geography as well as for one that is not vector data. A list
    // of one dataset is turned away too. All this comes before the widget is created, so an early
    // return leaves nothing to delete and the window untouched.
    if (!qobject_cast<MVectorData*>(geography) || !source || datasets.size() < 2)
        return nullptr;
    auto* widget = new MPCPlotWidget;
    Graph graph;
    graph.widget = widget;
    graph.defaultTitle = QStringLiteral("PC Plot: %1").arg(geography->GetName());
    graph.xAxisTitle = QStringLiteral("Variables");
    graph.yAxisTitle = QStringLiteral("Value");
    // Starts from the time bounds of the whole source, which each dataset in the loop then
    // narrows.
    graph.span = source->GetTimeBounds();
    for (const DataId& id : datasets) {
        TimeStamp bounds;
        graph.span = source->GetTimeBounds(int(id), bounds) ? graph.span.intersect(bounds) : TimeStamp();
    }
    const MDataset* first = source->GetDataset(int(datasets.first()));
    graph.realizations = first ? first->GetRealizationCount() : 1;
    // The list is captured by value, while the widget is a plain pointer: the window owns it by
    // the time Run calls the builder.
    graph.buildLayer = [widget, geography, datasets]() -> MGeoLayer* {
        return widget->CreatePCPlotLayer(geography, datasets);
    };
    return Run(window, MAnimatedGraphWindow::PCPlotKind, title, std::move(graph));
}

MGeoLayer* GraphWindowSetup::SetupHistogram(int binCount, const DataId& dataset, MAnimatedGraphWindow& window,
                                            MGeoData* geography, const QString& title)
{
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return nullptr;
    // Settled before the builder is made, because the lambda copies binCount at that point. A
    // request for 0 or -1 bins gets the default count, and one for 12 keeps 12.
    if (binCount <= 0)
        binCount = HistogramSetup::DefaultBinCount(geography, dataset);
    auto* widget = new MHistogramWidget;
    const QString name = source->GetDisplayName(dataset);
    Graph graph;
    graph.widget = widget;
    graph.defaultTitle = QStringLiteral("Histogram: %1 (%2)").arg(name, geography->GetName());
    graph.xAxisTitle = name;
    graph.yAxisTitle = QStringLiteral("Frequency");
    graph.span = SharedSpan(geography, dataset);
    const MDataset* data = source->GetDataset(dataset);
    graph.realizations = data ? data->GetRealizationCount() : 1;
    graph.buildLayer = [widget, geography, dataset, binCount, name]() -> MGeoLayer* {
        MHistogramLayer* layer = widget->CreateHistogramLayer(geography, dataset, binCount, name);
        // Bars that count no object are no histogram: the user hears that the dataset has no values.
        if (layer && !widget->HasCountedValues()) {
            // The layer is taken off the canvas before null is returned, so the window does not
            // keep a graph that Run treats as failed.
            widget->GetLayerCanvas()->RemoveGeoLayer(layer, true);
            return nullptr;
        }
        return layer;
    };
    return Run(window, MAnimatedGraphWindow::HistogramKind, title, std::move(graph));
}

MGeoLayer* GraphWindowSetup::Setup2DHistogram(const DataId& x, int xBins, MAnimatedGraphWindow& window,
                                              MGeoData* geography, const DataId& y, int yBins, const DataId& cellData,
                                              bool equalIntervals, const QString& title)
{
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return nullptr;
    auto* widget = new M2DHistogramWidget;
    const QString xName = source->GetDisplayName(x), yName = source->GetDisplayName(y);
    Graph graph;
    graph.widget = widget;
    graph.defaultTitle = QStringLiteral("2D Histogram: %1 by %2 (%3)").arg(xName, yName, geography->GetName());
    graph.xAxisTitle = xName;
    graph.yAxisTitle = yName;
    graph.span = SharedSpan(geography, x, y);
    const MDataset* data = source->GetDataset(x);
    graph.realizations = data ? data->GetRealizationCount() : 1;
    graph.buildLayer = [=]() -> MGeoLayer* {
        // The trailing arguments stand in the order that Rebuild2DHistogram fills by name: no
        // assessment of significance, then no specified X bounds and no specified Y bounds, each
        // followed by zeros for its minimum and maximum.
        return widget->AddLayer(geography, x, xBins, y, yBins, cellData, equalIntervals, false, false, 0, 0, false, 0,
                                0);
    };
    return Run(window, MAnimatedGraphWindow::Histogram2DKind, title, std::move(graph));
}

void GraphWindowSetup::InstallPropertiesDialogs()
{
    // A kind without a function to install is passed over.
    for (const GraphKindRegistry::Kind& kind : GraphKindRegistry::Kinds())
        if (kind.installPropertiesDialog)
            kind.installPropertiesDialog();
}

MGeoLayer* GraphWindowSetup::SetupScatterPlot(const DataId& x, const DataId& y, MAnimatedGraphWindow& window,
                                              MGeoData* geography, const QPointF* referencePoint, const QString& title)
{
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return nullptr;
    auto* widget = new MScatterPlotWidget;
    const QString xName = source->GetDisplayName(x);
    const QString yName = source->GetDisplayName(y);
    Graph graph;
    graph.widget = widget;
    graph.defaultTitle = QStringLiteral("Scatterplot: %1 vs. %2 (%3)").arg(xName, yName, geography->GetName());
    graph.xAxisTitle = xName;
    graph.yAxisTitle = yName;
    graph.span = SharedSpan(geography, x, y);
    // The larger count wins, so a dataset with 1 realization plotted against one with 100 gives
    // the toolbar 100.
    graph.realizations = std::max(RealizationCount(source, x), RealizationCount(source, y));
    // Worked out here but acted on in the builder, so that a mismatch passes through Run and gets
    // its warning instead of a silent return.
    const bool own = x.GeoId() == geography->GetId() && y.GeoId() == geography->GetId();
    // Copies the point, which leaves the builder independent of the caller's pointer. No pointer
    // becomes an empty optional, and the builder turns that back into null.
    const std::optional<QPointF> point = referencePoint ? std::optional<QPointF>(*referencePoint) : std::nullopt;
    graph.buildLayer = [widget, geography, x, y, xName, yName, point, own]() -> MGeoLayer* {
        // Datasets of another geography are no graph of this one: the user hears they are not valid.
        if (!own)
            return nullptr;
        // The address is that of the lambda's own copy, which lasts for the length of this call.
        return widget->AddScatterLayer(geography, x, y, xName, yName, point ? &*point : nullptr);
    };
    return Run(window, MAnimatedGraphWindow::ScatterplotKind, title, std::move(graph));
}

MGeoLayer* GraphWindowSetup::SetupBoxPlot(const DataId& dataset, const QString& title, MAnimatedGraphWindow& window,
                                          MGeoData* geography)
{
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return nullptr;
    auto* widget = new MBoxPlotWidget;
    const QString name = source->GetDisplayName(dataset);
    Graph graph;
    graph.widget = widget;
    graph.defaultTitle = QStringLiteral("Box plot: %1 (%2)").arg(name, geography->GetName());
    // No axis titles are set for this kind, so Run leaves those of the widget as they are.
    graph.span = SharedSpan(geography, dataset);
    graph.realizations = RealizationCount(source, dataset);
    const bool own = dataset.GeoId() == geography->GetId();
    graph.buildLayer = [widget, geography, dataset, name, own]() -> MGeoLayer* {
        // A dataset of another geography gives null, which Run answers with the kind's failure
        // text, as for a scatterplot.
        return own ? widget->CreateBoxPlotLayer(geography, dataset, name) : nullptr;
    };
    return Run(window, MAnimatedGraphWindow::BoxPlotKind, title, std::move(graph));
}

MGeoLayer* GraphWindowSetup::SetupVariogramCloud(MAnimatedGraphWindow& window, const GraphRequests::Request& request)
{
    MGeoData* geography = request.geography;
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    // The list must be tested before first() is called on it, which needs at least one element.
    if (!source || request.datasets.isEmpty())
        return nullptr;
    const DataId dataset = request.datasets.first();
    auto* widget = new MVariogramCloudWidget;
    Graph graph;
    graph.widget = widget;
    graph.defaultTitle = QStringLiteral("Variogram cloud: ") + source->GetDisplayName(dataset);
    graph.span = SharedSpan(geography, dataset);
    const MDataset* data = source->GetDataset(dataset);
    graph.realizations = data ? data->GetRealizationCount() : 1;
    // The points stand at half the squared difference of their values: the axis says semivariance.
    graph.buildLayer = [widget, geography, dataset, request]() -> MGeoLayer* {
        MVariogramCloudLayer* layer =
            widget->CreateCloudLayer(geography, dataset, QStringLiteral("Distance"), QStringLiteral("Semivariance"),
                                     request.range, request.angle, request.angleTolerance, request.bandwidth, 1);
        // A cloud the user cancelled, or that memory could not hold, opens no window; the user has
        // heard why memory ran out, and hears nothing more.
        const VariogramCloudPairs::Outcome outcome = layer ? layer->GetLastOutcome() : VariogramCloudPairs::Built;
        if (outcome == VariogramCloudPairs::Cancelled || outcome == VariogramCloudPairs::OutOfMemory) {
            widget->GetLayerCanvas()->RemoveGeoLayer(layer, true);
            // Marks the progress as cancelled, because Run holds back its warning about an invalid
            // dataset only when BuildUnderProgress reports a cancel. A cloud the user cancelled
            // needs no such mark.
            if (outcome == VariogramCloudPairs::OutOfMemory)
                VELT_Progress::RequestCancel();
            return nullptr;
        }
        return layer;
    };
    return Run(window, MAnimatedGraphWindow::VariogramCloudKind, request.title, std::move(graph));
}

void GraphWindowSetup::InstallRebuilds()
{
    // Kinds that register no rebuild function are skipped.
    for (const GraphKindRegistry::Kind& kind : GraphKindRegistry::Kinds())
        if (kind.installRebuild)
            kind.installRebuild();
}

TimeStamp GraphWindowSetup::SharedSpan(MGeoData* geography, DataId first, DataId second)
{
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    TimeStamp span;
    // GetTimeBounds fills the span and tells whether the dataset has one. Without it the result is
    // a fresh stamp, not whatever the call may have left in span.
    if (!source || !source->GetTimeBounds(first, span))
        return TimeStamp();
    TimeStamp other;
    if (second.isValid()) {
        // A valid second dataset without time bounds makes the whole result invalid; the first
        // one's span is not used alone. With bounds, spans of 2000 to 2010 and 2005 to 2015 share
        // 2005 to 2010.
        if (!source->GetTimeBounds(second, other))
            return TimeStamp();
        span = span.intersect(other);
    }
    return span;
}

MGeoLayer* GraphWindowSetup::Rebuild2DHistogram(MAnimatedGraphWindow& window, const M2DHistogramWidget& old)
{
    // All that the new graph needs is copied out of the old widget before Run, since handing the
    // new widget to the window may end the old one. The builder therefore captures values and
    // never the old widget itself.
    MGeoLayer* oldLayer = old.GetHistogramLayer();
    MGeoData* geography = oldLayer ? oldLayer->GetGeoData() : nullptr;
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return nullptr;
    auto* widget = new M2DHistogramWidget;
    // The settings and look the user gave, and the axis titles the user may have changed.
    const DataId cellData = old.ShowsMeans() ? old.mCellDataId : DataId();
    widget->mPalette = old.mPalette;
    widget->mEqualIntervalColorClasses = old.mEqualIntervalColorClasses;
    widget->mCorrection = old.mCorrection;
    widget->mSigLowColor = old.mSigLowColor;
    widget->mSigHighColor = old.mSigHighColor;
    widget->mAlpha = old.mAlpha;
    widget->mRandomizations = old.mRandomizations;
    widget->SetTitleFont(old.GetTitleFont());
    const bool labelBins = old.mLabelBins;
    Graph graph;
    graph.widget = widget;
    // The present window title goes in as the default and Run gets an empty user title. The title
    // thus comes back unchanged, without a second prefix and without being made unique against
    // itself.
    graph.defaultTitle = window.windowTitle();
    graph.xAxisTitle = old.GetXAxisTitle();
    graph.yAxisTitle = old.GetYAxisTitle();
    graph.span = SharedSpan(geography, old.mXDataId, old.mYDataId);
    const MDataset* data = source->GetDataset(old.mXDataId);
    graph.realizations = data ? data->GetRealizationCount() : 1;
    graph.buildLayer = [widget, geography, cellData, labelBins, x = old.mXDataId, y = old.mYDataId,
                        xBins = old.mXBinCount, yBins = old.mYBinCount, equal = old.mEqualIntervals,
                        assess = old.mAssessSignificance, specifyX = old.mSpecifyXBounds, xMin = old.mXMin,
                        xMax = old.mXMax, specifyY = old.mSpecifyYBounds, yMin = old.mYMin,
                        yMax = old.mYMax]() -> MGeoLayer* {
        MHistogramLayer* layer = widget->AddLayer(geography, x, xBins, y, yBins, cellData, equal, assess, specifyX,
                                                  xMin, xMax, specifyY, yMin, yMax, false);
        // Bin labels are set only once there is a layer.
        if (layer)
            widget->SetLabelBins(labelBins);
        return layer;
    };
    // The dock stays as the user left it.
    const bool docked = window.GetStatsView() && !window.GetStatsView()->isHidden();
    MGeoLayer* layer = Run(window, MAnimatedGraphWindow::Histogram2DKind, QString(), std::move(graph));
    if (layer && docked)
        window.MakeStatsDock(true);
    return layer;
}

MGeoLayer* GraphWindowSetup::Run(MAnimatedGraphWindow& window, int kind, const QString& userTitle, Graph graph)
{
    const KindTexts* texts = Texts(kind);
    if (!texts || !graph.widget) {
        // The window has not taken the widget yet, so it is deleted here. Deleting null is
        // harmless, which covers the case where only the widget is missing.
        delete graph.widget;
        return nullptr;
    }
    // The window owns the widget from here on, whatever happens.
    window.SetGraph(graph.widget, kind);
    MGraphWidget& widget = *graph.widget;
    // Composed before the try block so that the last handler can use it.
    const QString failure = ErrorReporting::CommandFailureText(QString::fromLatin1(texts->taskText));
    try {
        // The icon belongs to the surrounding subwindow frame; a window with any other parent, or
        // none, skips this.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
            frame->setWindowIcon(QIcon(QString::fromLatin1(texts->icon)));
        if (texts->showPosition)
            window.SetShowPosition(true);
        QString title = graph.defaultTitle;
        // Only a title from the user gets the kind's prefix and is made unique. A default title is
        // used as it stands.
        if (!userTitle.isEmpty()) {
            title = QString::fromLatin1(texts->titlePrefix) + userTitle;
            if (uniqueViewTitle)
                title = uniqueViewTitle(title);
        }
        window.setWindowTitle(title);
        // An empty title means that the kind sets none, and the widget keeps its own.
        if (!graph.xAxisTitle.isEmpty())
            widget.SetXAxisTitle(graph.xAxisTitle);
        if (!graph.yAxisTitle.isEmpty())
            widget.SetYAxisTitle(graph.yAxisTitle);
        // The window is shown and pending events are handled before the build, so that it can
        // appear on the screen before a long computation starts.
        window.show();
        QCoreApplication::processEvents();

        bool cancelled = false;
        MGeoLayer* layer = BuildUnderProgress(*texts, graph.buildLayer, cancelled);
        if (!layer) {
            // Without a layer there are two cases: after a cancel the user already knows why and
            // hears nothing, otherwise the dataset is called invalid. The window keeps the empty
            // widget in both.
            if (!cancelled)
                Warn(QObject::tr("Invalid dataset"), QObject::tr(texts->failureText));
            return nullptr;
        }
        // Done only for a layer that was built; the calls below set up the window around it,
        // beginning with the time span and the animation controls.
        window.AttachGraphLayer(layer);
        window.TakeTimeSpan(graph.span);
        window.ShowAnimationControls(layer->IsStatic());
        if (MAnimationToolBar* toolbar = window.GetAnimationToolBar())
            toolbar->SetRealizationCount(graph.realizations);
        if (texts->statistics)
            window.MakeStatsDock(texts->statisticsShown);
        window.SetupGraphTools(texts->modeTools, false);
        if (texts->ownToolRow) {
            // The break opens a new row in the top area, and adding the toolbar after it places
            // the toolbar in that row. In the reverse order the toolbar would stay in the row
            // above.
            window.addToolBarBreak(Qt::TopToolBarArea);
            if (QToolBar* toolbar = window.GetViewToolBar())
                window.addToolBar(Qt::TopToolBarArea, toolbar);
        }
        return layer;
    } catch (const std::bad_alloc&) {
        Warn(QObject::tr("Insufficient memory"), QObject::tr(texts->memoryText));
    } catch (...) {
        ErrorReporting::Report(std::current_exception(), failure);
    }
    return nullptr;
}
