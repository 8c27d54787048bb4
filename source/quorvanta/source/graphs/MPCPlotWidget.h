#pragma once
// The parallel-coordinate plot of two or more numeric datasets of one vector geography: each
// dataset a vertical axis, the axes at equal distances across the unit square, and every object a
// polyline through its values, each scaled from its dataset's smallest value over all times at
// the bottom to its largest at the top. An object has a polyline for every interval in which all
// datasets have values, shown while the window's time lies in it; the polylines are a layer of the
// geography, so a rubber band across them selects the objects in every linked view.

#include "graphs/MGraphWidget.h"

class QGraphicsLineItem;
class PolylineLayer;

class MPCPlotWidget : public MGraphWidget
{
    Q_OBJECT

public:
    MPCPlotWidget();
    ~MPCPlotWidget() override;

    void Initialize() override;
    // The first dataset's realizations, as the window that made the plot counted them.
    int GetRealizationCount() const override;
    bool UsesAnyDataset(const QList<DataId>& ids) const override;
    void DatasetChanged(const DataId& id) override;
    void RemoveGeographyLayers(MGeoData* geography) override;
    void ShowContextMenu(QMenu* menu) override;
    void DrawLeftAxis(QPainter* painter, const QRectF& rect) override;
    void DrawBottomAxis(QPainter* painter, const QRectF& rect) override;
    QSize GetLeftAxisSize(QPaintDevice* device) const override;
    QSize GetBottomAxisSize(QPaintDevice* device) const override;

    // Builds the polylines of the datasets, in axis order, and puts their layer on the canvas; null
    // when a dataset has no values or the user cancelled.
    virtual MGeoLayer* CreatePCPlotLayer(MGeoData* geography, const QList<DataId>& ids);
    QList<DataId> GetDatasets() const { return mDatasets; }
    PolylineLayer* GetPCPlotLayer() const;
    // The upright lines of the axes between the first and the last.
    QList<QGraphicsLineItem*> GetInteriorAxes() const { return mInteriorAxes; }

    static MSerial* Create() { return new MPCPlotWidget; }
    int GetSerialId() const override { return Tag("pcwd"); }
    void Save(QDataStream& stream) override;
    // A record of fewer than two datasets, or of datasets of several geographies or of another
    // geography than its layer's, marks the stream corrupt.
    void Restore(QDataStream& stream) override;

private:
    void PlaceInteriorAxes(int count);

    QList<DataId> mDatasets;
    QList<QGraphicsLineItem*> mInteriorAxes;
};
