#pragma once
// The plain frame window of one statistical graph of a vector geography: the graph widget is its
// central widget and the graph's canvas its canvas, which holds the graph's one layer. It adds the
// "&Graph" menu and the "Graph tools" toolbar, shows how many objects the graph selects, passes the
// geographies' notices on to the graph, closes itself when the graph's data goes, and writes and
// reads itself under the view tag "tmgw".

#include "frames/MCanvasWindow.h"
#include "graphs/GraphFrame.h"

#include <QList>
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
    enum GraphType { TwoTimeScatterplotGraph = 0, TimePlotGraph = 3 };

    MGraphWindow();

    // For the record reader: an empty window, initialised.
    static MSerial* Create();

    void InitializeWindow() override;
    void ShowView() override;

    // Makes the graph the window's central widget (deleting the one before) and its canvas the
    // window's canvas, wired to the window, and remembers the graph's type; null leaves the window
    // without a graph.
    void SetGraph(MGraphWidget* graph, int graphType);
    // Shows the graph's layer in the window: the layer knows the window, is linked with the views
    // of its geography and manages the geography's objects with them.
    void AttachGraphLayer(MGeoLayer* layer);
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
    void StatsViewVisibilityChanged(bool) {}
    void ShowLayerProperties(MLayer* layer) override;
    void DatasetsChangedSlot(const QList<DataId>& ids) override;
    void LayerOrderChangedSlot() {}
    void selectionChangedSlot() override;
    void commandProperties() {}
    void commandPrint() { Print(); }

private:
    void ConnectGraphCanvas();

    int mGraphType = TwoTimeScatterplotGraph;
    QString mSelectionText;
    QString mOtherStatusText;
};
