#pragma once
// What the frame windows of one statistical graph share over the canvas window they derive from:
// the graph widget as central widget, owning the canvas; the "&Graph" menu; the geographies'
// notices passed on to the graph; closing the frame when the graph's data goes; and the part of
// the record that nests the graph's own record, with the graph's kind and the window's layout.

#include "VELT_Progress.h"
#include "base/ProgressSection.h"
#include "layers/MGeoLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MGraphWidget.h"
#include "velt_error.h"

#include <QDataStream>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QStatusBar>

template <class CanvasWindow>
class GraphFrame : public CanvasWindow
{
public:
    using CanvasWindow::CanvasWindow;
    ~GraphFrame() override { delete mGraphMenu; }

    MGraphWidget* GetGraphWidget() const { return mGraph; }
    QMenu* GetGraphMenu() const { return mGraphMenu; }

    void RemoveLayers(const QList<MGeoLayer*>& layers) override
    {
        if (!mGraph)
            return;
        for (MGeoLayer* layer : layers)
            mGraph->GetLayerCanvas()->RemoveGeoLayer(layer, true);
    }
    bool UsesGeography(MGeoData* geography) const override { return mGraph && mGraph->UsesGeography(geography); }
    bool UsesDataSource(MDataSource* source) const override { return mGraph && mGraph->UsesDataSource(source); }
    void ShowContextMenu(QMenu* menu) override
    {
        if (mGraph)
            mGraph->ShowContextMenu(menu);
    }
    QString FormatPosition(const QPointF& position) const override
    {
        return mGraph ? mGraph->ShowPosition(position) : CanvasWindow::FormatPosition(position);
    }
    void CopyToClipboard() override
    {
        if (mGraph)
            QMetaObject::invokeMethod(mGraph, "CopyToClipboard");
    }

protected:
    void Print() override
    {
        if (mGraph)
            QMetaObject::invokeMethod(mGraph, "Print");
    }
    // The graph forgets the geography; a window left without a layer closes.
    void GeographyDying(MGeoData* geography) override
    {
        if (!mGraph)
            return;
        mGraph->RemoveGeographyLayers(geography);
        if (mGraph->GetLayerCanvas()->GetLayerCount() == 0)
            CloseFrame();
    }
    // The layers go when the graph uses a dying dataset; a window left without a layer closes.
    void DatasetsDyingSlot(const QList<DataId>& ids) override
    {
        if (!mGraph)
            return;
        MGeoLayerCanvas* canvas = mGraph->GetLayerCanvas();
        for (MGeoLayer* layer : canvas->GetGeoLayers()) {
            if (!mGraph->UsesAnyDataset(ids))
                continue;
            canvas->RemoveGeoLayer(layer, true);
            if (canvas->GetLayerCount() == 0) {
                CloseFrame();
                return;
            }
        }
    }
    void DatasetNameChangedSlot(const DataId& id, const QString&) override
    {
        if (mGraph)
            mGraph->DatasetChanged(id);
    }
    void SuspendDataUsageSlot(MDataSource* source) override
    {
        if (mGraph)
            mGraph->SuspendDataUsage(source);
    }
    void ResumeDataUsageSlot(MDataSource* source) override
    {
        if (mGraph)
            mGraph->ResumeDataUsage(source);
    }
    void ObjectsWillBeRemovedSlot(int geographyId, const QSet<int>& objectIndices) override
    {
        if (mGraph)
            mGraph->ObjectsWillBeRemoved(geographyId, objectIndices);
    }
    void ObjectsWereRemovedSlot(int geographyId, const QSet<int>& objectIndices) override
    {
        if (mGraph)
            mGraph->ObjectsWereRemoved(geographyId, objectIndices);
    }
    void GeographyNameChangedSlot(MGeoData* geography, const char* name) override
    {
        if (mGraph)
            mGraph->GeographyNameChanged(geography, name);
    }
    void WeightSetRemovedSlot(MGeoData* geography, qint32 weightSetId) override
    {
        if (mGraph)
            mGraph->WeightSetRemoved(geography, weightSetId);
    }
    void WeightSetChangedSlot(MGeoData* geography, qint32 weightSetId) override
    {
        if (mGraph)
            mGraph->WeightSetChanged(geography, weightSetId);
    }

    // The "&Graph" menu on the menu bar, and the status bar shown.
    void AddGraphMenu()
    {
        mGraphMenu = new QMenu(QObject::tr("&Graph"));
        mGraphMenu->setObjectName(QStringLiteral("Graph"));
        this->menuBar()->addMenu(mGraphMenu);
        this->statusBar()->show();
    }
    // The layer must be a geography layer.
    void RemoveGraphLayer(MLayer* layer)
    {
        auto* geoLayer = qobject_cast<MGeoLayer*>(layer);
        VELT_ASSERT_MSG(geoLayer, "geoLayer");
        RemoveLayers({ geoLayer });
    }
    // Closes the workspace's sub-window around the window, or the window itself outside one.
    void CloseFrame()
    {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(this->parentWidget()))
            frame->close();
        else
            this->close();
    }

    // After the canvas window's part: the graph's record, the kind and the window's layout.
    void SaveGraph(QDataStream& stream, int kind)
    {
        VELT_ASSERT_MSG(mGraph, "graph");
        stream << *mGraph;
        stream << qint32(kind);
        stream << this->saveState(0);
    }
    // Reads the graph's record, the progress text naming the window, and the kind after it: the
    // graph, not yet the window's, or null when the record holds none (the stream marked corrupt)
    // or the user cancelled the progress (the rest is not read).
    MGraphWidget* ReadGraph(QDataStream& stream, qint32& kind)
    {
        QString name = this->GetName();
        if (name.size() > kLongestProgressName)
            name = name.left(kCutProgressName) + QStringLiteral("...");
        if (VELT_Progress::UsingProgressBar())
            ProgressSection::Text(QStringLiteral("Creating \"") + name + QStringLiteral("\""));
        MSerial* record = nullptr;
        stream >> record;
        auto* graph = dynamic_cast<MGraphWidget*>(record);
        if (!graph) {
            delete record;
            stream.setStatus(QDataStream::ReadCorruptData);
            return nullptr;
        }
        if (VELT_Progress::ProgressBarCanceled()) {
            delete graph;
            return nullptr;
        }
        stream >> kind;
        return graph;
    }

    MGraphWidget* mGraph = nullptr;
    QMenu* mGraphMenu = nullptr;

private:
    // Window names longer than this are cut in the progress text.
    static constexpr int kLongestProgressName = 25;
    static constexpr int kCutProgressName = 22;
};
