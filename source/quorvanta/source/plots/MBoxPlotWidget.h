#pragma once
// The box plot of one numeric dataset of one geography, following time: at each time the box
// from the first to the third quartile, the median line, the fences 1.5 interquartile ranges
// beyond the box and the range line, with every object drawn as a slice of the box or a point
// beside it, selectable and linked with every view of the geography. Below the plot the
// dataset's name.

#include "plots/BoxPlotStatistics.h"
#include "plots/MGraphWidget.h"

#include <QHash>

class BoxPlotLayer;
class QGraphicsLineItem;
class QGraphicsRectItem;

class MBoxPlotWidget : public MGraphWidget
{
    Q_OBJECT

public:
    MBoxPlotWidget();
    ~MBoxPlotWidget() override;

    void Initialize() override;
    void SetTime(qint64 time) override;
    void SetRealization(int realization) override;
    int GetRealizationCount() const override;
    bool UsesAnyDataset(const QList<DataId>& ids) const override;
    void DatasetChanged(const DataId& id) override;
    void RemoveGeographyLayers(MGeoData* geography) override;
    void ShowContextMenu(QMenu* menu) override;
    void DrawLeftAxis(QPainter* painter, const QRectF& rect) override;
    QSize GetLeftAxisSize(QPaintDevice* device) const override;
    void DrawRightAxis(QPainter*, const QRectF&) override {}
    void DrawTopAxis(QPainter*, const QRectF&) override {}
    void DrawBottomAxis(QPainter* painter, const QRectF& rect) override;
    QSize GetBottomAxisSize(QPaintDevice* device) const override;

    virtual void SetDataset(const DataId& id) { mDataset = id; }
    // Builds the boxes of the dataset at each of its time stamps and puts its objects on the
    // canvas; null when the dataset has no values.
    virtual MGeoLayer* CreateBoxPlotLayer(MGeoData* geography, const DataId& id, const QString& name);

    DataId GetDataset() const { return mDataset; }
    QString GetDatasetName() const { return mDatasetName; }
    void SetDatasetName(const QString& name) { mDatasetName = name; }
    QGraphicsRectItem* GetBox() const { return mBox; }
    QGraphicsLineItem* GetMedianLine() const { return mMedianLine; }
    QGraphicsLineItem* GetUpperFenceLine() const { return mUpperFenceLine; }
    QGraphicsLineItem* GetLowerFenceLine() const { return mLowerFenceLine; }
    QGraphicsLineItem* GetRangeLine() const { return mRangeLine; }

    // The eight statistics lines of all or of the selected objects at the time.
    void CalculateStatistics(bool selected, qint64 time);

    // For the record reader: an empty box plot.
    static MSerial* Create() { return new MBoxPlotWidget(); }
    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;
    // The tag of its records, by which graph requests name its kind too.
    static constexpr int kRecordTag = Tag("bpwd");
    int GetSerialId() const override { return kRecordTag; }

protected slots:
    void SelectionChanged() override;

private:
    static constexpr int kValueTicks = 5;

    BoxPlotLayer* FirstLayer() const;
    // The boxes of the layer's realization; false when the dataset has no values.
    bool BuildBoxes(BoxPlotLayer* layer);

    QGraphicsLineItem* mRangeLine;
    QGraphicsLineItem* mUpperFenceLine;
    QGraphicsLineItem* mMedianLine;
    QGraphicsLineItem* mLowerFenceLine;
    QGraphicsRectItem* mBox;
    DataId mDataset;
    QString mDatasetName;
    // The all-data summaries by stamp index of the layer's realization, which only a rebuild changes.
    QHash<int, BoxPlotSummary> mAllSummaries;
};
