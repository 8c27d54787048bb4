#pragma once
// The drawing surface of a variogram map: the semivariance of every pair of observations by its
// two-dimensional lag, on a grid of square cells centred on lag (0, 0), each cell coloured by the
// rank of its value among the cells that hold pairs (red the largest, violet the smallest). As the
// plot does, the frame never computes inside a setter: it marks its values stale and posts itself
// an event, repeated requests collapse into one, work asked for while hidden waits for the frame to
// be shown and work asked for while the host's progress bar is up waits for the bar to end. Under
// the mouse it reports the lag's distance, direction and the pair count of the cell.

#include "DataId.h"
#include "EmpiricalVariogram.h"

#include <QColor>
#include <QEvent>
#include <QFrame>
#include <QPixmap>

#include <cmath>

class VariogramMapWidget;
class VariogramPlotHost;

class VariogramMapEvent : public QEvent
{
public:
    enum { Redraw = 1000, Calculate = 1001 };
    explicit VariogramMapEvent(int type) : QEvent(QEvent::Type(type)) {}
};

class VariogramMapFrame : public QFrame
{
    Q_OBJECT

public:
    explicit VariogramMapFrame(QWidget* parent = nullptr);

    // Columns and rows are odd (2 x bins + 1). Marks the values stale; posts nothing.
    void SetGrid(int columns, int rows, double binSize);
    void SetDataAndTime(qint64 time, const DataId& dataset, int realization, const DataId& estimatorDataset,
                        int populationDenominator, int estimator);
    // The host's time moved: the values are stale when either time index changed; a redraw is posted.
    void SetTime(qint64 time);
    // The pairs left out by the user, per time stamp: the values become stale and a redraw is posted.
    void SetExcludedPairs(const ExcludedPairs& pairs);
    // The first of the host's data (model) stamps that holds the time, or -1.
    int FindTimeIndex(qint64 time) const;
    int FindModelTimeIndex(qint64 time) const;
    void PostPixmapUpdateEvent();
    void PostCalculateEvent();
    void CalculateMap();
    void Redraw();

    // The colour of a fraction from 0 (red) to 1 (violet) through orange, yellow, green and blue.
    static QColor ValueToColor(double fraction);
    // Each cell's pair-count weighted mean of itself and its neighbours within the grid; 0 where
    // they hold no pairs.
    static QVector<double> Smoothed(const QVector<double>& values, const QVector<int>& counts, int columns, int rows);
    // The colour of every cell by the rank of its value among the cells with pairs; white for the
    // cells without pairs and those whose value is not above 0.
    static QVector<QColor> CellColors(const QVector<double>& values, const QVector<int>& counts);
    // The values of the cells with pairs, ascending: what the colours rank.
    static QVector<double> RankedValues(const QVector<double>& values, const QVector<int>& counts);

    VariogramPlotHost* mModelDlg = nullptr;
    VariogramMapWidget* mMapWidget = nullptr;
    bool mUpdateWhenShown = false;
    bool mPixmapDirty = true;
    bool mValuesStale = true;
    bool mRedrawPosted = false;
    bool mCalculatePosted = false;
    bool mRedrawDeferred = false;
    bool mCalculateDeferred = false;
    int mDataTimeIndex = -1;
    int mModelTimeIndex = -1;
    QVector<int> mSearchExtents;
    DataId mDataset;
    DataId mEstimatorDataset;
    int mRealization = 0;
    int mPopulationDenominator = 1;
    ExcludedPairs mExcludedDataPairs;
    QPixmap mPixmap;
    int mXBins = 0;
    int mYBins = 0;
    double mBinSize = 0.0;
    QVector<double> mValues;
    QVector<int> mPairCounts;
    double mMaxValue = -HUGE_VAL;
    int mEstimator = Traditional;
    bool mSmooth = false;
    bool mCalculating = false;
    // Why the map stays empty where the user could not tell otherwise (no model time at this time).
    QString mNotice;

public slots:
    void ProgressBarFinished();

protected:
    bool event(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool Busy() const;
    void MarkStale();
    bool WaitingForEstimatorDataset() const;
    // The values of a computation, or empty cells of the grid when there are none.
    void KeepValues(const QVector<double>& values, const QVector<int>& counts, double maxValue);

    // The pointer's place over the frame, for the direction line; none while it is elsewhere.
    QPoint mCursor;
    bool mCursorInside = false;
};
