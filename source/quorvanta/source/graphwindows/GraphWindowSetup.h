#pragma once
// Puts a graph of one kind into an animated graph window: the kind's icon, title, axis titles and
// progress texts, the graph's layer built under the progress dialog, the animation over the time
// span of the graph's datasets, the statistics dock where the kind keeps statistics, and the graph
// tools, as the kind of graph registers them (GraphKindRegistry). Each graph kind supplies its
// widget and layer builder.

#include "DataId.h"
#include "frames/GraphKindRegistry.h"
#include "frames/GraphRequests.h"
#include "TimeStamp.h"

#include <QPointF>
#include <QString>

#include <functional>

class MAnimatedGraphWindow;
class MGeoData;
class M2DHistogramWidget;
class MGeoLayer;
class MGraphWidget;

class GraphWindowSetup
{
public:
    // What differs between the kinds of window: texts, icon and tools, as each kind registers them.
    using KindTexts = GraphKindRegistry::WindowTexts;
    // The entry of the window's kind (MAnimatedGraphWindow::GraphKind); a kind that no registered
    // kind of graph shows has none.
    static const KindTexts* Texts(int kind);
    // Whether the request's kind of graph is registered and fills an animated graph window, and
    // nothing keeps the request from making its graph.
    static bool CanSetUp(const GraphRequests::Request& request);
    // Sets the request's graph up in the window as its kind does; its layer, or null (the user has
    // been told why).
    static MGeoLayer* SetUp(MAnimatedGraphWindow& window, const GraphRequests::Request& request);
    // A histogram of the dataset over the bins (0: as many as suit the dataset).
    static MGeoLayer* SetupHistogram(int binCount, const DataId& dataset, MAnimatedGraphWindow& window,
                                     MGeoData* geography, const QString& title);
    // A two-dimensional histogram of x by y over the bins, showing the cells' shares of the objects
    // or, with a cell dataset, its means.
    static MGeoLayer* Setup2DHistogram(const DataId& x, int xBins, MAnimatedGraphWindow& window, MGeoData* geography,
                                       const DataId& y, int yBins, const DataId& cellData, bool equalIntervals,
                                       const QString& title);
    // The histogram again over the old one's datasets, with its settings, look and titles.
    static MGeoLayer* Rebuild2DHistogram(MAnimatedGraphWindow& window, const M2DHistogramWidget& old);
    // Lets the windows open the properties dialogs of the kinds the program has.
    static void InstallPropertiesDialogs();
    // A scatterplot of two datasets of the geography, the first across; with a reference point its
    // reference lines are shown and its values marked on the axes.
    static MGeoLayer* SetupScatterPlot(const DataId& x, const DataId& y, MAnimatedGraphWindow& window,
                                       MGeoData* geography, const QPointF* referencePoint, const QString& title);
    // A box plot of the dataset.
    static MGeoLayer* SetupBoxPlot(const DataId& dataset, const QString& title, MAnimatedGraphWindow& window,
                                   MGeoData* geography);
    // A parallel-coordinate plot of the datasets, two or more of the vector geography, in axis order.
    static MGeoLayer* SetupPCPlot(const QString& title, MAnimatedGraphWindow& window, MGeoData* geography,
                                  const QList<DataId>& datasets);
    // A variogram cloud of the request's dataset with its range and direction window.
    static MGeoLayer* SetupVariogramCloud(MAnimatedGraphWindow& window, const GraphRequests::Request& request);
    // Lets the windows rebuild the kinds the program has when their datasets change.
    static void InstallRebuilds();

    // One graph to set up: its new widget, the default title, the axis titles (the X title empty
    // for kinds that set none), the datasets' time span and realization count, and the builder
    // of its layer over the geography, run under the progress dialog.
    struct Graph
    {
        MGraphWidget* widget = nullptr;
        QString defaultTitle;
        QString xAxisTitle;
        QString yAxisTitle;
        TimeStamp span;
        int realizations = 1;
        std::function<MGeoLayer*()> buildLayer;
    };

    // Sets the graph up in the window as its kind; the layer, or null after telling the user why
    // (nothing when the user cancelled). The window keeps the new widget either way.
    static MGeoLayer* Run(MAnimatedGraphWindow& window, int kind, const QString& userTitle, Graph graph);

    // The time span that two datasets share, or the one dataset's when the second is not valid;
    // an invalid stamp when they share none.
    static TimeStamp SharedSpan(MGeoData* geography, DataId first, DataId second = DataId());
    // Makes a user title unique among the open views; installed by the main window, which knows
    // them. Without it the title stays as it is.
    static std::function<QString(const QString&)> uniqueViewTitle;
};
