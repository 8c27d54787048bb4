#pragma once
// The layer canvas of layers that show a geography: it keeps its layers also as geography layers,
// selects by clicking, selects and deselects all, removes the selected objects, tells its layers when their data is suspended or resumed, and follows the
// removal of objects from a geography. Maps and statistical graphs draw on it.

#include "TimeStamp.h"
#include "frames/MLayerCanvas.h"

#include <QList>
#include <QSet>

class MDataSource;
class MGeoData;
class MGeoLayer;

class MGeoLayerCanvas : public MLayerCanvas
{
    Q_OBJECT

public:
    explicit MGeoLayerCanvas(QWidget* parent = nullptr);

    MLayer* MoveLayer(int layerId, int position) override;
    void ClickAt(const QPointF& point, bool extend, bool query) override;

    virtual bool HasStaticLayer() const;
    // The union of the time spans of the layers that change over time.
    virtual TimeStamp GetTimeBounds() const;
    virtual void AddGeoLayer(MGeoLayer* layer, int position);
    virtual void RemoveGeoLayer(MGeoLayer* layer, bool destroy);
    virtual void SuspendDataUsage(MDataSource* source);
    virtual void ResumeDataUsage(MDataSource* source);
    // Hands the layers of the geography to the window around the canvas to remove.
    virtual void RemoveLayersOfGeography(MGeoData* geography);

    QList<MGeoLayer*> GetGeoLayers() const { return mGeoLayers; }
    MGeoLayer* FindGeoLayer(int layerId) const;
    bool UsesGeography(MGeoData* geography) const;
    void ObjectsWillBeRemoved(int geographyId, const QSet<int>& objectIndices);
    void ObjectsWereRemoved(int geographyId, const QSet<int>& objectIndices);

    // The record is the layer canvas's.
    int GetSerialId() const override { return Tag("glcv"); }

public slots:
    void SelectAll() override;
    void DeselectAll() override;
    virtual void RemoveSelectedObjects();
    // The subset geography dialog over the canvas's layers.
    virtual void CreateSubsetGeography();

protected:
    void LayersDropped() override { mGeoLayers.clear(); }
    // The geography layers in the order of the layer list.
    void RebuildGeoLayers();
    MGeoLayer* FirstVisibleGeoLayer() const;
    QList<MGeoLayer*> LayersOfGeography(int geographyId) const;

    QList<MGeoLayer*> mGeoLayers;
};
