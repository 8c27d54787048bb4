#pragma once
// The plain frame window of one statistical graph of a vector geography: the graph widget is its
// central widget and the graph's canvas its canvas, which holds the graph's one layer. It adds the
// "&Graph" menu and the "Graph tools" toolbar, shows how many objects the graph selects, passes the
// geographies' notices on to the graph, closes itself when the graph's data goes, and writes and
// reads itself under the view tag "tmgw".

#include "frames/MCanvasWindow.h"

#include <QList>
#include <QString>

class MGraphWidget;
class MGeoLayer;
class MLayer;
class QAction;
class QMenu;

class MGraphWindow : public MCanvasWindow
{
    Q_OBJECT

public:
    enum GraphType { TwoTimeScatterplotGraph = 0, TimePlotGraph = 3 };

    MGraphWindow();
    ~MGraphWindow() override;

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

    MGraphWidget* GetGraphWidget() const { return mGraph; }
    int GetGraphType() const { return mGraphType; }
    QMenu* GetGraphMenu() const { return mGraphMenu; }
    QList<DataId> GetDataIds() const;
    QString GetSelectionText() const { return mSelectionText; }

    void RemoveLayers(const QList<MGeoLayer*>& layers) override;
    bool UsesGeography(MGeoData* geography) const override;
    bool UsesDataSource(MDataSource* source) const override;
    void SetRealization(int realization) override;
    int GetRealizationCount() const;
    void ShowAnimationControls(bool show) override;
    void ShowContextMenu(QMenu* menu) override;
    QString FormatPosition(const QPointF& position) const override;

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
    void CopyToClipboard() override;

protected slots:
    void Print() override;
    void StatsViewVisibilityChanged(bool) {}
    void ShowLayerProperties(MLayer* layer) override;
    void GeographyDying(MGeoData* geography) override;
    void DatasetsDyingSlot(const QList<DataId>& ids) override;
    void DatasetsChangedSlot(const QList<DataId>& ids) override;
    void DatasetNameChangedSlot(const DataId& id, const QString& name) override;
    void SuspendDataUsageSlot(MDataSource* source) override;
    void ResumeDataUsageSlot(MDataSource* source) override;
    void ObjectsWillBeRemovedSlot(int geographyId, const QSet<int>& objectIndices) override;
    void ObjectsWereRemovedSlot(int geographyId, const QSet<int>& objectIndices) override;
    void GeographyNameChangedSlot(MGeoData* geography, const char* name) override;
    void WeightSetRemovedSlot(MGeoData* geography, qint32 weightSetId) override;
    void WeightSetChangedSlot(MGeoData* geography, qint32 weightSetId) override;
    void LayerOrderChangedSlot() {}
    void selectionChangedSlot() override;
    void commandProperties() {}
    void commandPrint() { Print(); }

private:
    // Closes the sub-window around the window, or the window itself without one.
    void CloseFrame();
    void ConnectGraphCanvas();

    MGraphWidget* mGraph = nullptr;
    QMenu* mGraphMenu = nullptr;
    int mGraphType = TwoTimeScatterplotGraph;
    QString mSelectionText;
    QString mOtherStatusText;
};
