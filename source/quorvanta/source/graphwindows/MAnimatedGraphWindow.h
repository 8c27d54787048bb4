#pragma once
// The frame window of one statistical graph that animates through time: the graph widget is its
// central widget and the graph's canvas its canvas. It adds the "&Graph" menu and the "Graph tools"
// toolbar, the "Graph statistics" dock for the graphs that keep statistics, passes the geographies'
// notices on to the graph, closes when the graph's data goes, exports the animation as a movie or
// as frames, and writes and reads itself under the view tag "angw". Which graph it holds is its
// kind; GraphWindowSetup fills a window with a graph of a kind.

#include "frames/MAnimatedCanvasWindow.h"
#include "graphwindows/GraphFrame.h"
#include "graphwindows/GraphStatsDock.h"

#include "TimeStamp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class MGeoLayer;
class MGraphWidget;
class MLayer;
class QAction;
class QMenu;

class MAnimatedGraphWindow : public GraphFrame<MAnimatedCanvasWindow>
{
    Q_OBJECT

public:
    // The kinds a window holds, as its record stores them; 3 and 6 are not used.
    enum GraphKind {
        ScatterplotKind = 0,
        BoxPlotKind = 1,
        HistogramKind = 2,
        PCPlotKind = 4,
        VariogramCloudKind = 5,
        Histogram2DKind = 7
    };

    // The window is initialised; the format is the one of the geography it is to show.
    explicit MAnimatedGraphWindow(TimeFormat format = DateAndTime);

    // For the record reader: an empty window in the default format.
    static MSerial* Create();

    void InitializeWindow() override;
    // After the whole project has been read: the graph takes its place and the dock its texts.
    void ShowView() override;

    int GetGraphKind() const { return mGraphKind; }
    MStatsView* GetStatsView() const { return mStatsDock ? mStatsDock->GetView() : nullptr; }
    QAction* GetStatsAction() const { return mStatsDock ? mStatsDock->GetAction() : nullptr; }

    // Makes the graph the window's central widget (deleting the one before, with its layers) and
    // its canvas the window's canvas, wired to the window, and notes the kind.
    void SetGraph(MGraphWidget* graph, int kind);
    // Ties a new graph layer to the window's time format and to the views of its geography.
    void AttachGraphLayer(MGeoLayer* layer) override;
    // The "Graph statistics" dock and its checkable action, shown or hidden; a window that has
    // them already keeps them and lets the dock read the present graph, so that a rebuilt graph
    // does not add a second dock.
    void MakeStatsDock(bool shown);
    // The toolbar and "&Graph" menu: the canvas tools when asked for, the animation export unless
    // told not to, copy, properties, print, the statistics action, and the graph's own entries.
    void SetupGraphTools(bool modeTools, bool noAnimation);
    // The window's time span from a stamp (an exclusive end moves one unit in; an invalid stamp
    // gives 0 to 0), the current time at its start and a default step; a span of one instant hides
    // the animation controls.
    void TakeTimeSpan(const TimeStamp& span);
    // The graph's lines at the window's current time.
    QStringList GetStatEntries(bool selected) const;
    // Moves and, where it must, shrinks the window's frame into the workspace, so that the
    // workspace shows no scroll bars for it and the other windows keep their room.
    void FitIntoWorkspace();

    // The kind's rebuild after its datasets changed: given the window and the old graph, it sets
    // a new graph up and gives its layer, or null. Installed by the graph kinds that can rebuild.
    using Rebuild = std::function<MGeoLayer*(MAnimatedGraphWindow& window, MGraphWidget& old)>;
    static void SetRebuild(int kind, const Rebuild& rebuild);
    // The kind's properties dialog, run modally over the window's graph; installed by the graph
    // kinds that have one.
    using PropertiesDialog = std::function<void(MAnimatedGraphWindow& window, MGraphWidget& graph)>;
    static void SetPropertiesDialog(int kind, const PropertiesDialog& dialog);

    void UpdateTime(qint64 time, bool force) override;
    void SetRealization(int realization) override;
    void UpdateRealizationCount() override;
    void ShowAnimationControls(bool hide) override;

    int GetSerialId() const override { return Tag("angw"); }
    void Save(QDataStream& stream) override;
    // A record whose graph does not come back with its one layer marks the stream corrupt; a
    // cancelled progress stops reading after the graph, leaving the window without one.
    void Restore(QDataStream& stream) override;

signals:
    void GraphTimeChangedSignal();

public slots:
    void RemoveLayerSlot(MLayer* layer);
    void ExportMovie() override;

protected slots:
    void ShowLayerProperties(MLayer* layer) override;
    void GeographyChanged(MGeoData* geography) override;
    void DatasetsChangedSlot(const QList<DataId>& ids) override;
    void selectionChangedSlot() override;

private:
    void ConnectGraphCanvas();
    // Whether a layer of the geography can show in this window's time format.
    bool FitsTimeFormat(MGeoData* geography) const;
    void CheckTimeFormat(MGeoData* geography);
    // The realization the restored layer read, in the graph and the animation toolbar.
    void ShowRestoredRealization(MGeoLayer& layer);
    // Start and end from the stamp, an exclusive end one unit in; 0 and 0 without a stamp.
    void TakeInclusiveSpan(const TimeStamp& span);

    int mGraphKind = -1;
    GraphStatsDock* mStatsDock = nullptr;
    QString mSelectionText;
};
