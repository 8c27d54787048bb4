#pragma once
// The graph of a variogram cloud: every pair of objects of one dataset within a range, distance
// across and semivariance up, as points or as a two-dimensional histogram of the pairs, with
// numeric axes, the "2D histogram" and "Divisions: " controls of its window's tool bar and its
// record under vcwd. Its one layer selects and follows selections in the geography's linked views.

#include "plots/MGraphWidget.h"
#include "plots/ValueAxisPainter.h"

class MVariogramCloudLayer;
class QCheckBox;
class QSpinBox;

class MVariogramCloudWidget : public MGraphWidget
{
    Q_OBJECT

public:
    MVariogramCloudWidget();
    ~MVariogramCloudWidget() override;

    void Initialize() override;
    bool UsesAnyDataset(const QList<DataId>& ids) const override;
    void DatasetChanged(const DataId& id) override;
    void RemoveGeographyLayers(MGeoData* geography) override;
    void AddToolBarActions(QToolBar* toolBar, QMenu* menu) override;
    void ShowContextMenu(QMenu* menu) override;
    void DrawLeftAxis(QPainter* painter, const QRectF& rect) override;
    void DrawBottomAxis(QPainter* painter, const QRectF& rect) override;
    QSize GetLeftAxisSize(QPaintDevice* device) const override;
    QSize GetBottomAxisSize(QPaintDevice* device) const override;
    // The distance labels the bottom strip of that rectangle writes on the device.
    QVector<ValueAxisPainter::TickLabel> BottomAxisLabels(QPaintDevice* device, const QRectF& rect) const;

    // The cloud of the dataset's pairs within the range (and the direction window: angle and
    // tolerance in degrees, bandwidth 0 for none) on the canvas; null when the dataset is not one
    // of the geography's.
    virtual MVariogramCloudLayer* CreateCloudLayer(MGeoData* geography, const DataId& dataset,
                                                   const QString& xAxisTitle, const QString& yAxisTitle, double range,
                                                   double angle, double angleTolerance, double bandwidth, qint8 linked);
    MVariogramCloudLayer* GetCloudLayer() const;
    DataId GetDataId() const { return mDataset; }
    QCheckBox* GetHistogramCheckBox() const { return mHistogramBox; }
    QSpinBox* GetDivisionsSpinBox() const { return mDivisionsBox; }

    static MSerial* Create() { return new MVariogramCloudWidget(); }
    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;
    // The tag of its records, by which graph requests name its kind too.
    static constexpr int kRecordTag = Tag("vcwd");
    int GetSerialId() const override { return kRecordTag; }

public slots:
    void showHistogramSlot(bool state);
    void divisionsChangedSlot(int divisions);

private:
    // Saves the painter, fills the strip white and takes a black pen.
    void BeginAxis(QPainter* painter, const QRectF& rect) const;
    // The range the canvas shows.
    QRectF ShownRect() const;

    QCheckBox* mHistogramBox = nullptr;
    QSpinBox* mDivisionsBox = nullptr;
    DataId mDataset;
};
