#pragma once
// The plain frame window of one statistical graph of a vector geography: the graph widget is its
// central widget and the graph's canvas its canvas, which holds the graph's one layer. It adds the
// "&Graph" menu and the "Graph tools" toolbar, shows how many objects the graph selects, passes the
// geographies' notices on to the graph, closes itself when the graph's data goes, and writes and
// reads itself under the view tag "tmgw".

#include "frames/MCanvasWindow.h"
#include "graphwindows/GraphFrame.h"
#include "graphwindows/GraphStatsDock.h"

#include "DataId.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>

class MGraphWidget;
class MGeoLayer;
class MLayer;
class QAction;
class QMenu;

class MGraphWindow : public GraphFrame<MCanvasWindow>
{
    Q_OBJECT

public:
    // The codes its records keep for the graph's kind (a histogram's is HistogramSetup's); what the
    // window shows for each, and its graph's properties dialog, the kinds of graph register.
    enum GraphType { TwoTimeScatterplotGraph = 0, TimePlotGraph = 3 };

    MGraphWindow();

    // For the record reader: an empty window, initialised.
    static MSerial* Create();

    // Fills the window with a scatterplot of the dataset at the two times, its statistics dock and
    // its tools; the graph's layer, or null after telling the user why (nothing when the user
    // cancelled). An empty title asks for "Scatterplot: <X title> vs. <Y title> (<geography>)".
    static MGeoLayer* SetupScatterPlot(qint64 firstTime, qint64 secondTime, MGraphWindow* window, MGeoData* geography,
                                       const DataId& dataset, const QPointF* referencePoint, const QString& title);
    // Fills the window with a time plot of the dataset, its observations connected; an empty title
    // asks for "Time plot: <dataset> (<geography>)".
    static MGeoLayer* SetupTimePlot(const DataId& dataset, const QString& title, MGraphWindow* window,
                                    MGeoData* geography);

    void InitializeWindow() override;
    void ShowView() override;

    // Makes the graph the window's central widget (deleting the one before) and its canvas the
    // window's canvas, wired to the window, and remembers the graph's type; null leaves the window
    // without a graph.
    void SetGraph(MGraphWidget* graph, int graphType);
    // Shows the graph's layer in the window: the layer knows the window, is linked with the views
    // of its geography and manages the geography's objects with them.
    void AttachGraphLayer(MGeoLayer* layer) override;
    // The toolbar and "&Graph" menu: the canvas tools when asked for, the select commands, the
    // animation export unless told not to, copy, properties, print, and the graph's own entries.
    void SetupToolsAndMenu(bool withToolModes, bool withoutExport);

    // The graph type's rebuild after its datasets changed: given the window and the old graph, it
    // sets a new graph up and gives its layer, or null. Installed by the graphs that can rebuild;
    // a graph without one is renamed and repainted instead.
    using Rebuild = std::function<MGeoLayer*(MGraphWindow& window, MGraphWidget& old)>;
    static void SetRebuild(int graphType, const Rebuild& rebuild);

    int GetGraphType() const { return mGraphType; }
    QList<DataId> GetDataIds() const;
    QString GetSelectionText() const { return mSelectionText; }
    MStatsView* GetStatsView() const { return mStatsDock ? mStatsDock->GetView() : nullptr; }
    QAction* GetStatsAction() const { return mStatsDock ? mStatsDock->GetAction() : nullptr; }

    void SetRealization(int realization) override;
    int GetRealizationCount() const;
    void ShowAnimationControls(bool show) override;

    int GetSerialId() const override { return Tag("tmgw"); }
    void Save(QDataStream& stream) override;
    // A record that is not a graph window's, or whose graph comes without its one layer, marks
    // the stream corrupt; a cancelled progress stops reading after the graph.
    void Restore(QDataStream& stream) override;

signals:
    void GraphTimeChangedSignal();

public slots:
    void RemoveLayerSlot(MLayer* layer);
    void ExportMovie() override {}

protected slots:
    void ShowLayerProperties(MLayer* layer) override;
    void DatasetsChangedSlot(const QList<DataId>& ids) override;
    void LayerOrderChangedSlot() {}
    void selectionChangedSlot() override;
    void commandProperties() {}
    void commandPrint() { Print(); }

private:
    void ConnectGraphCanvas();
    // The "Graph statistics" dock beside a scatterplot and its action; a rebuilt graph keeps them.
    void MakeStatsDock();

    int mGraphType = TwoTimeScatterplotGraph;
    QString mSelectionText;
    QString mOtherStatusText;
    GraphStatsDock* mStatsDock = nullptr;
};
