/*
 * Describes eight kinds of graph to the graph kinds' registry and supplies the functions that
 * fill, refill and edit their windows. One builder per kind fills a Kind record with texts, menu
 * entries, window kinds and function pointers. To open a graph, the record's set-up function takes
 * a window and a request and passes the request's parts to GraphWindowSetup or MGraphWindow. To
 * rebuild one, a function stored under the window kind reads the settings back from the old plot
 * widget and sets the plot up again. A new setting in a request therefore also has to be readable
 * from the plot, or a rebuild loses it.
 */
#include "graphwindows/ProgramGraphKinds.h"

#include "frames/GraphKindRegistry.h"
#include "graphwindows/GraphCommands.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/HistogramSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MGraphWindow.h"
#include "plots/M2DHistogramWidget.h"
#include "plots/M2TimeScatterPlotWidget.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MHistogramWidget.h"
#include "plots/MPCPlotWidget.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/MTimePlotWidget.h"
#include "plots/MVariogramCloudWidget.h"
#include "graphproperties/BoxplotPropertiesDlg.h"
#include "graphproperties/HistogramPropertiesDlg.h"
#include "graphproperties/PCPlotPropertiesDlg.h"
#include "graphproperties/ScatterplotPropertiesDlg.h"
#include "graphproperties/Histogram2DPropertiesDlg.h"
#include "graphproperties/TimePlotPropertiesDlg.h"
#include "graphproperties/TimelessScatterplotPropertiesDlg.h"
#include "graphproperties/VariogramPropertiesDlg.h"
#include "layers/MGeoLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MHistogramLayer.h"
#include "plots/PolylineLayer.h"
#include "plots/ScatterPointLayer.h"

#include "GraphTypes.h"
#include "MVectorData.h"
#include "velt_error.h"

namespace {

using Kind = GraphKindRegistry::Kind;
using Request = GraphRequests::Request;

// The set-up of a kind whose graph fills an animated graph window, or the plain one.
template <class Window>
std::function<MGeoLayer*(QWidget&, const Request&)> In(MGeoLayer* (*setUp)(Window&, const Request&))
{
    // The window class is deduced from the set-up's own signature, so the cast and the set-up
    // can't disagree. A window of another class gives a null layer and the set-up isn't run. Only
    // the function pointer is captured, by value, so the returned function may outlive this call.
    return [setUp](QWidget& window, const Request& request) -> MGeoLayer* {
        auto* own = qobject_cast<Window*>(&window);
        return own ? setUp(*own, request) : nullptr;
    };
}

// datasets[0] goes to the X axis and datasets[1] to the Y axis. Both have to be present, which is
// why the kind asks for exactly two datasets.
MGeoLayer* Scatterplot(MAnimatedGraphWindow& window, const Request& request)
{
    // The set-up takes the reference point by address, with null for no reference lines. The
    // optional value is copied into a local to have an address that lasts for the call. Without a
    // point the local holds (0, 0), but its address isn't passed on.
    const QPointF point = request.referencePoint.value_or(QPointF());
    MGeoLayer* layer =
        GraphWindowSetup::SetupScatterPlot(request.datasets[0], request.datasets[1], window, request.geography,
                                           request.referencePoint ? &point : nullptr, request.title);
    // Colors, sizes and the rectangle are applied after the set-up because they need the layer it
    // returns. A null layer or one of another class fails the cast and is returned as it is, with
    // these three parts of the request unused.
    if (auto* points = qobject_cast<ScatterPointLayer*>(layer)) {
        points->SetPointSchemes(request.colors, request.sizes);
        // The rectangle is optional. Without one the graph keeps the extent the set-up gave it.
        if (request.worldRect)
            window.GetGraphWidget()->SetWorldRect(*request.worldRect);
    }
    return layer;
}

// Draws one dataset against itself, its values at firstTime against those at secondTime. The null
// is the reference point, so a new graph starts without reference lines, while a rebuild passes on
// those of the old plot.
MGeoLayer* TwoTimeScatterplot(MGraphWindow& window, const Request& request)
{
    return MGraphWindow::SetupScatterPlot(request.firstTime, request.secondTime, &window, request.geography,
                                          request.datasets.first(), nullptr, request.title);
}

// A request carries two bin counts, and the one-dimensional histogram reads the horizontal one.
MGeoLayer* Histogram(MAnimatedGraphWindow& window, const Request& request)
{
    return GraphWindowSetup::SetupHistogram(request.horizontalBins, request.datasets.first(), window, request.geography,
                                            request.title);
}

// datasets[0] with horizontalBins makes the horizontal axis, datasets[1] with verticalBins the
// vertical one, and datasets[2] gives the cells. This is the order the kind's datasetsText names.
// A caller that swaps two entries gets swapped axes and no error.
MGeoLayer* Histogram2D(MAnimatedGraphWindow& window, const Request& request)
{
    return GraphWindowSetup::Setup2DHistogram(request.datasets[0], request.horizontalBins, window, request.geography,
                                              request.datasets[1], request.verticalBins, request.datasets[2],
                                              request.equalIntervals, request.title);
}

// Reads the first dataset alone, and first() needs a list that isn't empty.
MGeoLayer* TimePlot(MGraphWindow& window, const Request& request)
{
    return MGraphWindow::SetupTimePlot(request.datasets.first(), request.title, &window, request.geography);
}

// Unlike the other set-ups, this one passes on the whole list of datasets, in the request's order.
MGeoLayer* PCPlot(MAnimatedGraphWindow& window, const Request& request)
{
    return GraphWindowSetup::SetupPCPlot(request.title, window, request.geography, request.datasets);
}

MGeoLayer* BoxPlot(MAnimatedGraphWindow& window, const Request& request)
{
    return GraphWindowSetup::SetupBoxPlot(request.datasets.first(), request.title, window, request.geography);
}

// Finds the geography for a rebuild through the graph's canvas. A canvas without layers gives
// null, since first() must not be called on an empty list. The rebuilds that use this pass the
// null on to the set-up.
MGeoData* GeographyOfFirstLayer(MGraphWidget& graph)
{
    const QList<MGeoLayer*> layers = graph.GetLayerCanvas()->GetGeoLayers();
    return layers.isEmpty() ? nullptr : layers.first()->GetGeoData();
}

// The plain graph window's dialog of a plot, run over the window.
template <class Plot, class Dialog>
void RunPlainPropertiesDialog(MGraphWidget& graph, QWidget* window)
{
    // A class derived from Plot passes the cast too. The two-time scatterplot relies on this,
    // since its kind names MScatterPlotWidget as the plot for this dialog.
    auto* plot = dynamic_cast<Plot*>(&graph);
    VELT_ASSERT_MSG(plot, "Invalid graph type");
    // exec() returns only when the dialog is closed, so the dialog can live on the stack. It is
    // gone before its parent window can be.
    Dialog dialog(plot, window);
    dialog.exec();
}

// The histogram's and the box plot's dialogs, as the plain graph window opens them: the dialog of
// the kind of the graph's record tag.
void ShowSharedPropertiesDialog(MAnimatedGraphWindow& window, MGraphWidget& graph)
{
    // The kind is looked up by the graph's own tag, so one function serves several kinds. A kind
    // that installs it must also fill plainPropertiesDialog, as Histograms() and BoxPlots() do. An
    // unregistered tag and an empty dialog function both end in the assertion.
    const Kind* kind = GraphKindRegistry::Find(graph.GetSerialId());
    VELT_ASSERT_MSG(kind && kind->plainPropertiesDialog, "Invalid graph type");
    kind->plainPropertiesDialog(graph, &window);
}

// A rebuild is stored under a window kind and receives the window and the widget to be replaced.
// The key here must equal the windowKind set in the kind's builder, or the function ends up stored
// for another kind of graph.
void InstallScatterplotRebuild()
{
    MAnimatedGraphWindow::SetRebuild(
        MAnimatedGraphWindow::ScatterplotKind, [](MAnimatedGraphWindow& window, MGraphWidget& old) -> MGeoLayer* {
            auto* scatter = dynamic_cast<MScatterPlotWidget*>(&old);
            VELT_ASSERT_MSG(scatter, "spview");
            MGeoData* geography = GeographyOfFirstLayer(old);
            const QPointF point = scatter->GetReferencePoint();
            // All settings are read from the old plot as arguments, before the set-up begins on
            // the window. The reference point is passed only if the old plot shows its lines, so
            // hidden lines stay hidden.
            return GraphWindowSetup::SetupScatterPlot(scatter->GetXVariable(), scatter->GetYVariable(), window,
                                                      geography, scatter->GetShowReferenceLines() ? &point : nullptr,
                                                      QString());
        });
}

// The plain graph window's plots are set up again over their dataset and times.
void InstallTwoTimeScatterplotRebuild()
{
    // This kind has no animated window, so its rebuild is stored with MGraphWindow, under the
    // kind's plainWindowKind. Both times are read back along with the dataset, which alone doesn't
    // tell which two moments were compared.
    MGraphWindow::SetRebuild(
        MGraphWindow::TwoTimeScatterplotGraph, [](MGraphWindow& window, MGraphWidget& old) -> MGeoLayer* {
            auto* scatter = dynamic_cast<M2TimeScatterPlotWidget*>(&old);
            VELT_ASSERT_MSG(scatter, "spview");
            const QPointF point = scatter->GetReferencePoint();
            return MGraphWindow::SetupScatterPlot(scatter->GetFirstTime(), scatter->GetSecondTime(), &window,
                                                  GeographyOfFirstLayer(old), scatter->GetVariable(),
                                                  scatter->GetShowReferenceLines() ? &point : nullptr, QString());
        });
}

// The histogram has a plain window kind as well as an animated one, so it installs two rebuilds. A
// setting that must survive a rebuild has to be carried over in both.
void InstallHistogramRebuild()
{
    MGraphWindow::SetRebuild(HistogramSetup::kGraphKind, [](MGraphWindow& window, MGraphWidget& old) -> MGeoLayer* {
        auto* histogram = dynamic_cast<MHistogramWidget*>(&old);
        VELT_ASSERT_MSG(histogram, "hview");
        return HistogramSetup::Open(&window, GeographyOfFirstLayer(old), histogram->GetDataId(),
                                    histogram->GetBinCount(), QString());
    });
    MAnimatedGraphWindow::SetRebuild(
        MAnimatedGraphWindow::HistogramKind, [](MAnimatedGraphWindow& window, MGraphWidget& old) -> MGeoLayer* {
            auto* histogram = dynamic_cast<MHistogramWidget*>(&old);
            VELT_ASSERT_MSG(histogram, "hview");
            // The geography comes from the histogram's own layer here, not from the first layer of
            // the canvas. If the plot has no such layer, null goes on to the set-up.
            MGeoLayer* layer = histogram->GetHistogramLayer();
            MGeoData* geography = layer ? layer->GetGeoData() : nullptr;
            return GraphWindowSetup::SetupHistogram(histogram->GetBinCount(), histogram->GetDataId(), window, geography,
                                                    QString());
        });
}

// This dialog serves the animated window. A scatterplot in a plain window gets
// TimelessScatterplotPropertiesDlg instead, through the kind's plainPropertiesDialog.
void InstallScatterplotPropertiesDialog()
{
    MAnimatedGraphWindow::SetPropertiesDialog(MAnimatedGraphWindow::ScatterplotKind,
                                              [](MAnimatedGraphWindow& window, MGraphWidget& graph) {
        auto* plot = dynamic_cast<MScatterPlotWidget*>(&graph);
        VELT_ASSERT_MSG(plot, "spview");
        ScatterplotPropertiesDlg dialog(plot, &window);
        dialog.exec();
    });
}

void InstallPCPlotPropertiesDialog()
{
    MAnimatedGraphWindow::SetPropertiesDialog(MAnimatedGraphWindow::PCPlotKind,
                                              [](MAnimatedGraphWindow& window, MGraphWidget& graph) {
        // The dialog takes the window and the base widget, so no cast to the plot's class is
        // needed here.
        PCPlotPropertiesDlg dialog(&window, &graph);
        dialog.exec();
    });
}

// The shared function finds its way back to the kind's plainPropertiesDialog, so both sorts of
// window open the same HistogramPropertiesDlg.
void InstallHistogramPropertiesDialog()
{
    MAnimatedGraphWindow::SetPropertiesDialog(MAnimatedGraphWindow::HistogramKind, &ShowSharedPropertiesDialog);
}

// A changed dataset gives the two-dimensional histogram its cells anew, with all its settings.
void InstallHistogram2DRebuild()
{
    MAnimatedGraphWindow::SetRebuild(MAnimatedGraphWindow::Histogram2DKind,
                                     [](MAnimatedGraphWindow& window, MGraphWidget& old) -> MGeoLayer* {
                                         auto* histogram = dynamic_cast<M2DHistogramWidget*>(&old);
                                         VELT_ASSERT_MSG(histogram, "hview");
                                         // The old widget is handed over whole instead of value by
                                         // value, because this plot has three datasets, two bin
                                         // counts and a choice of intervals to keep. It has to
                                         // stay alive until the call returns.
                                         return GraphWindowSetup::Rebuild2DHistogram(window, *histogram);
                                     });
}

void InstallHistogram2DPropertiesDialog()
{
    MAnimatedGraphWindow::SetPropertiesDialog(MAnimatedGraphWindow::Histogram2DKind,
                                              [](MAnimatedGraphWindow& window, MGraphWidget& graph) {
        auto* histogram = dynamic_cast<M2DHistogramWidget*>(&graph);
        VELT_ASSERT_MSG(histogram, "hview");
        Histogram2DPropertiesDlg dialog(histogram, &window);
        dialog.exec();
    });
}

// A box plot has no settings to carry over here beyond its dataset and geography.
void InstallBoxPlotRebuild()
{
    MAnimatedGraphWindow::SetRebuild(
        MAnimatedGraphWindow::BoxPlotKind, [](MAnimatedGraphWindow& window, MGraphWidget& old) -> MGeoLayer* {
            auto* box = dynamic_cast<MBoxPlotWidget*>(&old);
            VELT_ASSERT_MSG(box, "bpview");
            return GraphWindowSetup::SetupBoxPlot(box->GetDataset(), QString(), window, GeographyOfFirstLayer(old));
        });
}

void InstallBoxPlotPropertiesDialog()
{
    MAnimatedGraphWindow::SetPropertiesDialog(MAnimatedGraphWindow::BoxPlotKind, &ShowSharedPropertiesDialog);
}

void InstallTimePlotRebuild()
{
    MGraphWindow::SetRebuild(MGraphWindow::TimePlotGraph, [](MGraphWindow& window, MGraphWidget& old) -> MGeoLayer* {
        auto* timePlot = dynamic_cast<MTimePlotWidget*>(&old);
        VELT_ASSERT_MSG(timePlot, "tpview");
        return MGraphWindow::SetupTimePlot(timePlot->GetVariable(), QString(), &window, GeographyOfFirstLayer(old));
    });
}

void InstallPCPlotRebuild()
{
    MAnimatedGraphWindow::SetRebuild(
        MAnimatedGraphWindow::PCPlotKind, [](MAnimatedGraphWindow& window, MGraphWidget& old) -> MGeoLayer* {
            auto* plot = dynamic_cast<MPCPlotWidget*>(&old);
            VELT_ASSERT_MSG(plot, "pcpview");
            MGeoLayer* layer = plot->GetPCPlotLayer();
            MGeoData* geography = layer ? layer->GetGeoData() : nullptr;
            // A cast of null gives null, so this one check catches a missing layer, a layer
            // without geography and a geography that isn't vector data. The other rebuilds let a
            // null geography through to their set-up.
            VELT_ASSERT_MSG(qobject_cast<MVectorData*>(geography), "gvd");
            return GraphWindowSetup::SetupPCPlot(QString(), window, geography, plot->GetDatasets());
        });
}

// The properties dialog is the one function this kind installs for its window. VariogramClouds()
// sets no installRebuild.
void InstallVariogramCloudPropertiesDialog()
{
    MAnimatedGraphWindow::SetPropertiesDialog(MAnimatedGraphWindow::VariogramCloudKind,
                                              [](MAnimatedGraphWindow& window, MGraphWidget& graph) {
        auto* cloud = dynamic_cast<MVariogramCloudWidget*>(&graph);
        VELT_ASSERT_MSG(cloud, "vcwidget");
        VariogramPropertiesDlg dialog(cloud, &window);
        dialog.exec();
    });
}

// Like the other builders, starts from a default Kind and returns it by value. Fields not assigned
// here keep the defaults of Kind.
Kind Scatterplots()
{
    Kind kind;
    kind.name = QStringLiteral("scatterplot");
    kind.tag = MScatterPlotWidget::kRecordTag;
    kind.olderTags = { MSerial::Tag("spvw") };
    kind.create = &MScatterPlotWidget::Create;
    kind.noteName = "scatterplot";
    // Scatterplot() reads datasets[0] and datasets[1], so both bounds have to stay 2. The text on
    // the next line words the same rule and must change with it.
    kind.leastDatasets = kind.mostDatasets = 2;
    kind.datasetsText = "two datasets";
    kind.pluginCode = ScatterPlotGraph;
    kind.pointSchemes = true;
    // In() turns a function written for MAnimatedGraphWindow into one that takes a QWidget, which
    // lets all kinds share one type of set-up field.
    kind.setUp = In(&Scatterplot);
    // In the plain window, where its points have one look.
    kind.plainPropertiesDialog = &RunPlainPropertiesDialog<MScatterPlotWidget, TimelessScatterplotPropertiesDlg>;
    kind.installPropertiesDialog = &InstallScatterplotPropertiesDialog;
    kind.installRebuild = &InstallScatterplotRebuild;
    // tr() looks the text up while the builder runs, so a translator has to be installed before
    // Register() is called for the menus to be translated.
    kind.menuText = QObject::tr("Scatterplot");
    kind.menuIcon = QStringLiteral(":/visualization images/scatterplot.png");
    kind.menuRank = 1;
    kind.command = &GraphCommands::Scatterplot;
    kind.menuNeeds.values = true;
    kind.datasetMenuText = QObject::tr("Create scatterplot");
    kind.datasetMenuIcon = QStringLiteral(":/visualization images/scatterplot.png");
    kind.datasetCommand = &GraphCommands::DatasetScatterplot;
    kind.pairMenuText = QObject::tr("Create scatterplot");
    kind.pairCommand = &GraphCommands::PairScatterplot;
    // Has to be the same value under which the dialog and the rebuild above are installed.
    kind.windowKind = MAnimatedGraphWindow::ScatterplotKind;
    // These values go by position. Two neighbouring strings or flags that change places still
    // compile and land in each other's fields. statisticsShownOnRestore is set by name below the
    // list.
    kind.window = { ":/visualization images/scatterplot.png",
                    true,
                    "Scatterplot: ",
                    "Scatterplot",
                    "Creating scatterplot...",
                    "The scatterplot could not be created.  One or both datasets are empty or contain no valid values.",
                    "There is insufficient memory to generate the scatterplot",
                    "creating the scatterplot",
                    true,
                    true,
                    true };
    kind.window.statisticsShownOnRestore = true;
    return kind;
}

Kind TwoTimeScatterplots()
{
    Kind kind;
    kind.name = QStringLiteral("two-time scatterplot");
    kind.tag = M2TimeScatterPlotWidget::kRecordTag;
    kind.olderTags = { MSerial::Tag("tspv") };
    kind.create = &M2TimeScatterPlotWidget::Create;
    kind.noteName = "two-time scatterplot";
    // This kind fills a plain graph window. It therefore sets plainWindowKind and leaves out
    // windowKind and the window texts, and its set-up expects an MGraphWindow.
    kind.animated = false;
    kind.setUp = In(&TwoTimeScatterplot);
    kind.plainWindowKind = MGraphWindow::TwoTimeScatterplotGraph;
    kind.plainModeTools = true;
    kind.plainStatistics = true;
    // Works through the cast to MScatterPlotWidget, so M2TimeScatterPlotWidget has to remain
    // derived from that class.
    kind.plainPropertiesDialog = &RunPlainPropertiesDialog<MScatterPlotWidget, TimelessScatterplotPropertiesDlg>;
    kind.installRebuild = &InstallTwoTimeScatterplotRebuild;
    return kind;
}

Kind Histograms()
{
    Kind kind;
    kind.name = QStringLiteral("histogram");
    kind.tag = MHistogramWidget::kRecordTag;
    kind.olderTags = { MSerial::Tag("hsvw") };
    kind.create = &MHistogramWidget::Create;
    kind.noteName = "histogram";
    kind.pluginCode = HistogramGraph;
    kind.frameSize = QSize(440, 440);
    kind.setUp = In(&Histogram);
    // The histogram sets this and windowKind, and each of the two needs its own rebuild in
    // InstallHistogramRebuild().
    kind.plainWindowKind = HistogramSetup::kGraphKind;
    // The animated window uses this entry too, by way of ShowSharedPropertiesDialog(), so it can't
    // be dropped even if no plain histogram is opened.
    kind.plainPropertiesDialog = &RunPlainPropertiesDialog<MHistogramWidget, HistogramPropertiesDlg>;
    kind.installPropertiesDialog = &InstallHistogramPropertiesDialog;
    kind.installRebuild = &InstallHistogramRebuild;
    kind.menuText = QObject::tr("Histogram");
    kind.menuIcon = QStringLiteral(":/visualization images/histogram_trans.png");
    kind.menuRank = 2;
    kind.command = &GraphCommands::Histogram;
    kind.menuNeeds.values = true;
    kind.datasetMenuText = QObject::tr("Create histogram");
    kind.datasetMenuIcon = QStringLiteral(":/visualization images/histogram.png");
    kind.datasetCommand = &GraphCommands::DatasetHistogram;
    kind.windowKind = MAnimatedGraphWindow::HistogramKind;
    kind.window = { ":/visualization images/histogram.png",
                    false,
                    "Histogram: ",
                    "Histogram",
                    "Creating histogram...",
                    "The histogram could not be created.  The dataset is empty or contains no valid values.",
                    "There is insufficient memory to generate the histogram",
                    "creating the histogram",
                    true,
                    true,
                    false };
    return kind;
}

Kind Histograms2D()
{
    Kind kind;
    kind.name = QStringLiteral("2D histogram");
    kind.tag = M2DHistogramWidget::kRecordTag;
    kind.olderTags = { MSerial::Tag("h2vw") };
    kind.create = &M2DHistogramWidget::Create;
    kind.noteName = "2D histogram";
    // Histogram2D() reads datasets[0] to datasets[2], and the text below gives their order.
    kind.leastDatasets = kind.mostDatasets = 3;
    kind.datasetsText = "three datasets (horizontal axis, vertical axis and cells)";
    kind.frameSize = QSize(440, 440);
    kind.setUp = In(&Histogram2D);
    // There is no plainPropertiesDialog for this kind, so its dialog is opened by a function of
    // its own and not by ShowSharedPropertiesDialog().
    kind.installPropertiesDialog = &InstallHistogram2DPropertiesDialog;
    kind.installRebuild = &InstallHistogram2DRebuild;
    kind.menuText = QObject::tr("2D Histogram");
    kind.menuIcon = QStringLiteral(":/visualization images/2Dhistogram_trans.png");
    kind.menuRank = 3;
    kind.command = &GraphCommands::Histogram2D;
    kind.menuNeeds.values = true;
    kind.datasetMenuText = QObject::tr("Create 2D histogram");
    kind.datasetMenuIcon = QStringLiteral(":/visualization images/2Dhistogram.png");
    kind.datasetCommand = &GraphCommands::DatasetHistogram2D;
    kind.windowKind = MAnimatedGraphWindow::Histogram2DKind;
    kind.window = { ":/visualization images/2Dhistogram.png",
                    false,
                    "2D Histogram: ",
                    "Histogram",
                    "Creating 2D histogram...",
                    "The histogram could not be created.  The dataset is empty or contains no valid values.",
                    "There is insufficient memory to generate the histogram",
                    "creating the 2D histogram",
                    true,
                    false,
                    false };
    return kind;
}

Kind BoxPlots()
{
    Kind kind;
    kind.name = QStringLiteral("box plot");
    kind.tag = MBoxPlotWidget::kRecordTag;
    kind.olderTags = { MSerial::Tag("bxpv") };
    kind.create = &MBoxPlotWidget::Create;
    kind.noteName = "box plot";
    kind.pluginCode = BoxPlotGraph;
    kind.frameSize = QSize(400, 440);
    kind.setUp = In(&BoxPlot);
    // Needed although the kind names no plain window, because ShowSharedPropertiesDialog() looks
    // it up for the animated one and asserts if it is empty.
    kind.plainPropertiesDialog = &RunPlainPropertiesDialog<MBoxPlotWidget, BoxplotPropertiesDlg>;
    kind.installPropertiesDialog = &InstallBoxPlotPropertiesDialog;
    kind.installRebuild = &InstallBoxPlotRebuild;
    kind.menuText = QObject::tr("Box plot");
    kind.menuIcon = QStringLiteral(":/visualization images/boxplot_trans.png");
    kind.menuRank = 4;
    kind.command = &GraphCommands::BoxPlot;
    kind.menuNeeds.values = true;
    kind.datasetMenuText = QObject::tr("Create boxplot");
    kind.datasetMenuIcon = QStringLiteral(":/visualization images/boxplot.png");
    kind.datasetCommand = &GraphCommands::DatasetBoxPlot;
    kind.windowKind = MAnimatedGraphWindow::BoxPlotKind;
    kind.window = { ":/visualization images/boxplot.png",
                    false,
                    "Box plot: ",
                    "Box plot",
                    "Creating box plot...",
                    "The box plot could not be created.  The dataset is empty or contains no valid values.",
                    "There is insufficient memory to generate the box plot",
                    "creating the box plot",
                    true,
                    true,
                    false };
    return kind;
}

Kind TimePlots()
{
    Kind kind;
    kind.name = QStringLiteral("time plot");
    kind.tag = MTimePlotWidget::kRecordTag;
    kind.olderTags = { MSerial::Tag("tpvw") };
    kind.create = &MTimePlotWidget::Create;
    kind.noteName = "time plot";
    kind.objectsOnly = true;
    kind.pluginCode = TimePlotGraph;
    // As with the two-time scatterplot, the graph fills a plain window. TimePlot() takes an
    // MGraphWindow, and handing it any unrelated window gives a null layer.
    kind.animated = false;
    kind.setUp = In(&TimePlot);
    kind.plainWindowKind = MGraphWindow::TimePlotGraph;
    kind.plainPropertiesDialog = &RunPlainPropertiesDialog<MTimePlotWidget, TimePlotPropertiesDlg>;
    kind.installRebuild = &InstallTimePlotRebuild;
    kind.menuText = QObject::tr("Time plot");
    kind.menuIcon = QStringLiteral(":/visualization images/time_trans.png");
    kind.menuRank = 5;
    kind.command = &GraphCommands::TimePlot;
    // The menu command asks for time-dependent data, where the histograms and the box plot ask for
    // values.
    kind.menuNeeds.timeDependent = true;
    kind.datasetMenuText = QObject::tr("Create time plot");
    kind.datasetMenuIcon = QStringLiteral(":/visualization images/time.png");
    kind.offeredOn = Kind::OfferedOnObjects;
    kind.datasetCommand = &GraphCommands::DatasetTimePlot;
    return kind;
}

Kind PCPlots()
{
    Kind kind;
    kind.name = QStringLiteral("PC plot");
    kind.tag = MPCPlotWidget::kRecordTag;
    kind.olderTags = { MSerial::Tag("pcvw") };
    kind.create = &MPCPlotWidget::Create;
    kind.noteName = "PC plot";
    kind.leastDatasets = 2;
    // -1 leaves the number of datasets open at the top, as the text below says. PCPlot() passes on
    // the list at whatever length it has.
    kind.mostDatasets = -1;
    kind.datasetsText = "at least two datasets";
    kind.objectsOnly = true;
    kind.pluginCode = ParallelCoordinatePlotGraph;
    kind.frameSize = QSize(350, 350);
    kind.setUp = In(&PCPlot);
    kind.installPropertiesDialog = &InstallPCPlotPropertiesDialog;
    kind.installRebuild = &InstallPCPlotRebuild;
    kind.menuText = QObject::tr("PC plot");
    kind.menuIcon = QStringLiteral(":/visualization images/pcp_trans.png");
    kind.menuRank = 6;
    kind.command = &GraphCommands::PCPlot;
    kind.menuNeeds.objects = true;
    kind.datasetMenuText = QObject::tr("Create PC plot");
    kind.datasetMenuIcon = QStringLiteral(":/visualization images/pcp.png");
    kind.offeredOn = Kind::OfferedOnObjects;
    kind.datasetCommand = &GraphCommands::DatasetPCPlot;
    kind.windowKind = MAnimatedGraphWindow::PCPlotKind;
    kind.window = { ":/visualization images/pcp.png",
                    false,
                    "PC Plot: ",
                    "PC plot",
                    "Creating PC plot...",
                    "The PC plot could not be created.  One or more datasets are empty or contain no valid values.",
                    "There is insufficient memory to generate the PC plot",
                    "creating the PC plot",
                    false,
                    false,
                    false };
    return kind;
}

Kind VariogramClouds()
{
    Kind kind;
    kind.name = QStringLiteral("variogram cloud");
    kind.tag = MVariogramCloudWidget::kRecordTag;
    kind.olderTags = { MSerial::Tag("vcvw") };
    kind.create = &MVariogramCloudWidget::Create;
    kind.noteName = "variogram cloud plot";
    kind.frameSize = QSize(500, 350);
    // SetupVariogramCloud already takes a window and a request, so In() wraps it directly, without
    // a function in between as the other kinds have.
    kind.setUp = In(&GraphWindowSetup::SetupVariogramCloud);
    kind.installPropertiesDialog = &InstallVariogramCloudPropertiesDialog;
    kind.menuText = QObject::tr("Variogram cloud");
    kind.menuIcon = QStringLiteral(":/visualization images/variogram.png");
    kind.menuRank = 7;
    kind.command = &GraphCommands::VariogramCloud;
    kind.menuNeeds.displayable = true;
    kind.menuNeeds.pointsOrPolygons = true;
    kind.datasetMenuText = QObject::tr("Create variogram cloud graph");
    kind.datasetMenuIcon = QStringLiteral(":/visualization images/variogram.png");
    kind.offeredOn = Kind::OfferedOnPoints;
    kind.datasetCommand = &GraphCommands::DatasetVariogramCloud;
    kind.windowKind = MAnimatedGraphWindow::VariogramCloudKind;
    kind.window = { ":/visualization images/variogram.png",
                    true,
                    "Variogram cloud: ",
                    "Variogram cloud",
                    "Creating variogram cloud...",
                    "The scatterplot could not be created.  One or both datasets are empty or contain no valid values.",
                    "There is insufficient memory to generate the scatterplot",
                    "creating the scatterplot",
                    false,
                    false,
                    true };
    // Set by name because the list above doesn't reach this field.
    kind.window.ownToolRow = true;
    return kind;
}

} // namespace

// The braced list is built in full, left to right, before the loop starts, so nothing is
// registered until all eight records are complete. This order is separate from menuRank. Box
// plots, for example, have rank 4 but are registered seventh.
void ProgramGraphKinds::Register()
{
    // The toolbar and the Data view list the commands in this order.
    for (const Kind& kind : { Scatterplots(), TwoTimeScatterplots(), Histograms(), Histograms2D(), TimePlots(),
                              PCPlots(), BoxPlots(), VariogramClouds() })
        GraphKindRegistry::Register(kind);
}
