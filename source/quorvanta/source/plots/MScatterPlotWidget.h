#pragma once
// The scatterplot of two numeric datasets of one geography: a point per object and time stamp at
// which both have a value, the first dataset across and the second up, with an X=Y diagonal,
// reference lines through a reference point, the least-squares lines of all and of the selected
// points, and the correlation statistics of both. Its points are a layer of the geography, so a
// click or a rubber band selects objects in every linked map and table.

#include "plots/MGraphWidget.h"
#include "plots/ScatterStatistics.h"
#include "plots/ValueAxisPainter.h"

#include <QHash>

class QAction;
class QGraphicsLineItem;
class ScatterPointLayer;

class MScatterPlotWidget : public MGraphWidget
{
    Q_OBJECT

public:
    MScatterPlotWidget();
    ~MScatterPlotWidget() override;

    void Initialize() override;
    void SetWorldRect(const QRectF& rect) override;
    void SetTime(qint64 time) override;
    void SetRealization(int realization) override;
    int GetRealizationCount() const override;
    bool UsesAnyDataset(const QList<DataId>& ids) const override;
    void DatasetChanged(const DataId& id) override;
    void RemoveGeographyLayers(MGeoData* geography) override;
    void AddToolBarActions(QToolBar* toolBar, QMenu* menu) override;
    void ShowContextMenu(QMenu* menu) override;
    void DrawLeftAxis(QPainter* painter, const QRectF& rect) override;
    void DrawBottomAxis(QPainter* painter, const QRectF& rect) override;
    QSize GetLeftAxisSize(QPaintDevice* device) const override;
    QSize GetBottomAxisSize(QPaintDevice* device) const override;
    // The labels the left and bottom axes write on a strip of that rectangle: the tick labels that
    // keep clear of the reference value's, and that value's last while it is marked, at the place
    // the ticks give its reference line.
    QVector<ValueAxisPainter::TickLabel> LeftAxisLabels(QPaintDevice* device, const QRectF& rect) const;
    QVector<ValueAxisPainter::TickLabel> BottomAxisLabels(QPaintDevice* device, const QRectF& rect) const;
    // The ranges the axes label: the world rectangle while the view is fitted to it (its margin
    // shows no more of the plot), else the rectangle the viewport shows.
    QRectF ShownRange() const;

    // Builds the points of the datasets over the geography and puts them on the canvas; null when a
    // dataset has no values. A reference point given is marked on the axes with its lines shown.
    virtual MGeoLayer* AddScatterLayer(MGeoData* geography, const DataId& xVariable, const DataId& yVariable,
                                       const QString& xAxisTitle, const QString& yAxisTitle,
                                       const QPointF* referencePoint);
    virtual DataId GetXVariable() const { return mXVariable; }
    virtual DataId GetYVariable() const { return mYVariable; }
    virtual void SetXVariable(const DataId& id) { mXVariable = id; }
    virtual void SetYVariable(const DataId& id) { mYVariable = id; }
    virtual void ShowRegressionLines(bool show);

    void SetReferenceLinesVisible(bool visible);
    void SetReferencePoint(const QPointF& point);
    QPointF GetReferencePoint() const { return mReferencePoint; }
    bool GetShowReferenceLines() const { return mShowReferenceLines; }
    bool GetMarkReferenceValues() const { return mMarkReferenceValues; }
    void SetMarkReferenceValues(bool mark) { mMarkReferenceValues = mark; }
    bool GetShowRegressionLines() const { return mShowRegressionLines; }
    bool GetShowDiagonal() const { return mShowDiagonal; }

    // The least-squares lines last fitted, of all points and of the selected ones.
    double GetSlope() const { return mSlope; }
    double GetIntercept() const { return mIntercept; }
    double GetSelectedSlope() const { return mSelectedSlope; }
    double GetSelectedIntercept() const { return mSelectedIntercept; }
    QGraphicsLineItem* GetRegressionLine() const { return mRegressionLine; }
    QGraphicsLineItem* GetSelectedRegressionLine() const { return mSelectedRegressionLine; }
    QGraphicsLineItem* GetDiagonalLine() const { return mDiagonalLine; }
    QAction* GetDiagonalAction() const { return mDiagonalAction; }
    QAction* GetReverseAxesAction() const { return mReverseAxesAction; }

    // The seven statistics lines of all or of the selected points at the time; the dock reads them.
    void CalculateStatistics(bool selected, qint64 time);

    // For the record reader: an empty scatterplot.
    static MSerial* Create() { return new MScatterPlotWidget(); }
    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;
    // The tag of its records, by which graph requests name its kind too.
    static constexpr int kRecordTag = Tag("spwd");
    int GetSerialId() const override { return kRecordTag; }

public slots:
    // "Reverse axes": the datasets change places.
    virtual void toggleAxes();
    void toggleDiagonal(bool show);

protected slots:
    void SelectionChanged() override;
    // A "Show object neighbors" entry: its data names the layer and the weight set.
    void SelectedObjectAdjacencyTypeChanged(QAction* action);

protected:
    // The scatterplot's own fields of its record, between the axis fields and the layers; the
    // flags that older projects lack keep their values. False when the record is corrupt.
    void SaveScatterFields(QDataStream& stream) const;
    bool RestoreScatterFields(QDataStream& stream);
    // The statistics of all points kept by stamp are dropped: the points were made again.
    void ForgetSummaries() { mAllSummaries.clear(); }

private:
    ScatterPointLayer* FirstLayer() const;
    // The points of the layer's realization, one stamp at a time; false when cancelled.
    bool BuildScatterPoints(ScatterPointLayer* layer);
    // The summary of the samples at the time, of the selected objects only when asked; the
    // statistics always read realization 0.
    ScatterSummary Summarize(bool selected, qint64 time);
    void SummarizeEveryStamp();
    // Saves the painter, fills the strip white and takes a black pen; the range the canvas shows.
    QRectF BeginAxis(QPainter* painter, const QRectF& rect) const;
    void PlaceRegressionLine(QGraphicsLineItem* line, const LeastSquaresLine& fit);
    void PlaceReferenceLines(const QRectF& world);

    DataId mXVariable;
    DataId mYVariable;
    QPointF mReferencePoint;
    bool mShowReferenceLines = false;
    bool mShowDiagonal = false;
    bool mMarkReferenceValues = false;
    bool mShowRegressionLines = false;
    bool mReservedFlag = false;
    double mSlope = 0.0;
    double mIntercept = 0.0;
    double mSelectedSlope = 0.0;
    double mSelectedIntercept = 0.0;
    // Whether the last fit of each kind gave a line.
    bool mFitValid = false;
    bool mSelectedFitValid = false;
    QGraphicsLineItem* mRegressionLine;
    QGraphicsLineItem* mSelectedRegressionLine;
    QGraphicsLineItem* mHorizontalReferenceLine;
    QGraphicsLineItem* mVerticalReferenceLine;
    QGraphicsLineItem* mDiagonalLine;
    QAction* mDiagonalAction;
    QAction* mReverseAxesAction = nullptr;
    // The all-points summaries of realization 0 by stamp index, which only a rebuild changes.
    QHash<int, ScatterSummary> mAllSummaries;
};
