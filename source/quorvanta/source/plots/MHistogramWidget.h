#pragma once
// The histogram of one numeric dataset over equal-width bins: its bars are one histogram layer
// on the graph's canvas, one set per time stamp, all on the same vertical scale. It shows the
// frequency axis and the bin axis, a bar's range and count under the mouse, and the statistics of
// all values and of the selected objects' values at the shown time; it follows time and
// realization, and stores its settings in the project under "hswd" (earlier "hsvw").

#include "plots/MGraphWidget.h"

class MHistogramLayer;

class MHistogramWidget : public MGraphWidget
{
    Q_OBJECT

public:
    // The record's bin counts: the properties dialog offers 2 to 100, and a too narrow range
    // forces 1.
    static constexpr int kMaxBins = 100;
    // The scale's top in objects as the properties dialog offers it.
    static constexpr int kMaxUpperBound = 16777215;

    MHistogramWidget();

    static MSerial* Create() { return new MHistogramWidget; }

    // Puts the layer of the dataset's bars on the canvas, titled by the name; null when the user
    // cancelled the counting.
    MHistogramLayer* CreateHistogramLayer(MGeoData* geography, const DataId& dataset, int binCount,
                                          const QString& name);
    // Counts the bars of every time stamp anew from the settings; false when cancelled.
    bool CalculateHistogram(MHistogramLayer* layer);
    void CalculateStatistics(bool selected, qint64 time);
    // Whether any bar of any time stamp counts an object.
    bool HasCountedValues() const;

    MHistogramLayer* GetHistogramLayer() const;
    DataId GetDataId() const { return mDataId; }
    int GetBinCount() const { return mBinCount; }
    double GetLowerBound() const { return mHBoundMin; }
    double GetUpperBound() const { return mHBoundMax; }
    bool GetUseFixedScale() const { return mUseFixedScale; }
    int GetFixedTop() const { return mUpperBound; }
    bool GetUseDatasetBounds() const { return mUseGlobalHBounds; }
    // "Label bin divisions": the caller sets the tick count that puts labels on the breaks.
    bool GetLabelBins() const { return mLabelBins; }
    void SetLabelBins(bool label) { mLabelBins = label; }
    // The settings the properties dialog edits; the caller recalculates.
    void SetBinCount(int count) { mBinCount = count; }
    void SetFixedScale(bool fixed, int top);
    void SetBounds(bool datasetBounds, double lower, double upper);
    // "Bin range: ... Object count: ..." of the shown bar under the scene point, empty beside the bars.
    QString BarText(const QPointF& scenePoint) const;

    void Initialize() override;
    void SetTime(qint64 time) override;
    void SetRealization(int realization) override;
    int GetRealizationCount() const override;
    bool UsesAnyDataset(const QList<DataId>& ids) const override;
    void DatasetChanged(const DataId& id) override;
    void RemoveGeographyLayers(MGeoData* geography) override;
    void ObjectsWillBeRemoved(int, const QSet<int>&) override {}
    void ObjectsWereRemoved(int geographyId, const QSet<int>& objectIndices) override;
    void ShowContextMenu(QMenu* menu) override;
    void DrawLeftAxis(QPainter* painter, const QRectF& rect) override;
    void DrawBottomAxis(QPainter* painter, const QRectF& rect) override;
    QSize GetLeftAxisSize(QPaintDevice* device) const override;
    QSize GetBottomAxisSize(QPaintDevice* device) const override;

    // The tag of its records, by which graph requests name its kind too.
    static constexpr int kRecordTag = Tag("hswd");
    int GetSerialId() const override { return kRecordTag; }
    void Save(QDataStream& stream) override;
    // Settings outside what the program can make (tick counts below 2, bin counts outside 1 to
    // 100, a scale top outside the dialog's range, bounds that are not an ascending pair of finite
    // numbers) mark the record corrupt.
    void Restore(QDataStream& stream) override;

protected slots:
    void MouseMoved(const QPoint& position) override;
    void SelectionChanged() override;

private:
    MGeoData* GeographyOfDataset() const;

    DataId mDataId;
    bool mLabelBins = false;
    int mBinCount = 1;
    int mUpperBound = -1;
    bool mUseFixedScale = false;
    bool mUseGlobalHBounds = true;
    double mHBoundMin = 0;
    double mHBoundMax = 0;
};
