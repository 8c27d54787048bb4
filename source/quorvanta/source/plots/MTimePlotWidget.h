#pragma once
// The time plot of one numeric dataset of a vector geography: each object's values as a line along
// the time axis, level over each interval in which a value holds and, with observations connected,
// joined from each observation to the next. The lines are a layer of the geography, so a click or a
// rubber band selects objects in every linked view, and selected objects are drawn thicker on top.
// Times run across in plot units (years of 365 days for dates), values up.

#include "plots/MGraphWidget.h"
#include "plots/ValueAxisPainter.h"

#include <QColor>

class MVectorData;
class PolylineLayer;

class MTimePlotWidget : public MGraphWidget
{
    Q_OBJECT

public:
    MTimePlotWidget();
    ~MTimePlotWidget() override;

    void Initialize() override;
    // The rectangle in time values across and data values up.
    void SetWorldRect(const QRectF& rect) override;
    // "(time, value)" of the position under the mouse.
    QString ShowPosition(const QPointF& point) const override;
    bool UsesAnyDataset(const QList<DataId>& ids) const override;
    void DatasetChanged(const DataId& id) override;
    void RemoveGeographyLayers(MGeoData* geography) override;
    void ShowContextMenu(QMenu* menu) override;
    void DrawLeftAxis(QPainter* painter, const QRectF& rect) override;
    void DrawBottomAxis(QPainter* painter, const QRectF& rect) override;
    QSize GetLeftAxisSize(QPaintDevice* device) const override;
    QSize GetBottomAxisSize(QPaintDevice* device) const override;
    // The time labels the bottom strip of that rectangle writes on the device.
    QVector<ValueAxisPainter::TickLabel> TimeAxisLabels(QPaintDevice* device, const QRectF& rect) const;

    // Builds the lines of the dataset's objects and puts their layer on the canvas; null when the
    // dataset has no values or the user cancelled.
    virtual MGeoLayer* CreateTimePlotLayer(MVectorData* geography, const DataId& dataset, const QString& xAxisTitle,
                                           const QString& yAxisTitle);
    virtual DataId GetVariable() const { return mVariable; }
    virtual void SetVariable(const DataId& id) { mVariable = id; }
    virtual QString GetDateFormat() const { return mDateFormat; }
    virtual void SetDateFormat(const QString& format) { mDateFormat = format; }
    virtual bool GetConnectObservations() const { return mConnectObservations; }
    // Rebuilds every line of the plot.
    virtual void SetConnectObservations(bool connect);
    // The time-axis label of a plot position.
    virtual QString TimeToLabel(double x) const;

    PolylineLayer* GetTimePlotLayer() const;

    static MSerial* Create() { return new MTimePlotWidget; }
    // The tag of its records, by which graph requests name its kind too.
    static constexpr int kRecordTag = Tag("tpwd");
    int GetSerialId() const override { return kRecordTag; }
    void Save(QDataStream& stream) override;
    // A record whose dataset is not of the layer's geography, or whose lines cannot be built,
    // marks the stream corrupt.
    void Restore(QDataStream& stream) override;

private:
    // The lines of every object into the layer; false when the user cancelled.
    bool BuildLines(PolylineLayer* layer, bool reportProgress);
    MGeoData* PlotGeography() const;

    DataId mVariable;
    bool mConnectObservations = false;
    QString mDateFormat = QStringLiteral("d MMM yyyy");
    // Kept in the record only.
    QColor mReservedColor { 200, 200, 200 };
    int mReservedInteger = 1;
};
