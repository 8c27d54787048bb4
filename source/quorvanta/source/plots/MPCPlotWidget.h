#pragma once
// The parallel-coordinate plot of two or more numeric datasets of one vector geography: each
// dataset a vertical axis, the axes at equal distances across the unit square, and every object a
// polyline through its values, each scaled from its dataset's smallest value over all times at
// the bottom to its largest at the top. An object has a polyline for every interval in which all
// datasets have values, shown while the window's time lies in it; the polylines are a layer of the
// geography, so a rubber band across them selects the objects in every linked view.

#include "plots/MGraphWidget.h"

#include <QRect>
#include <QStringList>
#include <QVector>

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
    void DrawTopAxis(QPainter* painter, const QRectF& rect) override;
    void DrawBottomAxis(QPainter* painter, const QRectF& rect) override;
    QSize GetLeftAxisSize(QPaintDevice* device) const override;
    QSize GetTopAxisSize(QPaintDevice* device) const override;
    QSize GetBottomAxisSize(QPaintDevice* device) const override;

    // Builds the polylines of the datasets, in axis order, and puts their layer on the canvas; null
    // when a dataset has no values or the user cancelled.
    virtual MGeoLayer* CreatePCPlotLayer(MGeoData* geography, const QList<DataId>& ids);
    QList<DataId> GetDatasets() const { return mDatasets; }
    PolylineLayer* GetPCPlotLayer() const;
    // Each axis's smallest (lower) or largest value as written at its ends, in axis order.
    QStringList AxisBoundTexts(bool upper) const;
    // Where a row of texts, one per axis, is written across a strip: the first from its left edge,
    // the last up to its right edge, the others centred on their axes.
    QVector<QRect> AxisRowBoxes(QPaintDevice* device, const QRectF& rect, const QStringList& texts, int baseline) const;
    // The upright lines of the axes between the first and the last.
    QList<QGraphicsLineItem*> GetInteriorAxes() const { return mInteriorAxes; }

    static MSerial* Create() { return new MPCPlotWidget; }
    // The tag of its records, by which graph requests name its kind too.
    static constexpr int kRecordTag = Tag("pcwd");
    int GetSerialId() const override { return kRecordTag; }
    void Save(QDataStream& stream) override;
    // A record of fewer than two datasets, or of datasets of several geographies or of another
    // geography than its layer's, marks the stream corrupt.
    void Restore(QDataStream& stream) override;

private:
    void PlaceInteriorAxes(int count);
    void DrawAxisRow(QPainter* painter, const QRectF& rect, const QStringList& texts, int baseline) const;

    QList<DataId> mDatasets;
    QVector<double> mAxisMinima;
    QVector<double> mAxisMaxima;
    QList<QGraphicsLineItem*> mInteriorAxes;
};
