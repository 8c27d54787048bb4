#pragma once
// The drawing surface of a variogram plot: the settings of one empirical variogram, its values and
// the models drawn over it. Changes never compute at once: they mark the values stale and post an
// event to the frame, repeated requests collapse into one, and while the host's progress bar is up
// the work is only noted and replayed when the bar ends. The computation runs off the GUI thread
// while the host's progress bar shows how far it got. The frame also hands out the empirical
// variogram of any model time for the fitting, and shows values computed elsewhere.

#include "DataId.h"
#include "VariogramModelAtT.h"
#include "EmpiricalVariogram.h"
#include "variogram/VariogramDirectionLegend.h"

#include <QEvent>
#include <QFrame>
#include <QPixmap>

class VariogramPlotHost;
class VariogramPlotLabelFrame;
class VariogramPlotWidget;

class VariogramPlotEvent : public QEvent
{
public:
    enum { Redraw = 1000, Update = 1001, Regularize = 1002 };
    explicit VariogramPlotEvent(int type) : QEvent(QEvent::Type(type)) {}
};

class VariogramPlotFrame : public QFrame
{
    Q_OBJECT

public:
    explicit VariogramPlotFrame(QWidget* parent = nullptr);

    void PostPixmapUpdateEvent();
    void PostUpdateEvent();
    void PostCalculateEvent();

    void SetDataAndTime(qint64 time, const DataId& dataset, int realization, const DataId& estimatorDataset,
                        int populationDenominator, int estimator, bool stale);
    // The first stamp holding the time among the dialog's data (model) stamps, or with alternative
    // among its deconvolution page's; -1 when none does.
    int FindTimeIndex(qint64 time, bool alternative = false) const;
    int FindModelTimeIndex(qint64 time, bool alternative = false) const;
    void SetBins(const VariogramBounds& bins);
    void SetAngles(const VariogramBounds& angles);
    void SetSkipFactor(int skip);
    // Shows values computed elsewhere (the deconvolution page): they are not marked stale.
    void SetEmpiricalVariogram(const VariogramBounds& bins, const VariogramBounds& angles,
                               const QVector<QPair<double, double>>& values, const QVector<int>& binCounts);
    void SetExcludedPairs(const ExcludedPairs& pairs, bool stale);
    // A raster geography's grid, from which the search window of the largest lag is kept in step
    // with the bins; columns 0 for any other geography.
    void SetRasterGrid(int columns, double cellWidth, double cellHeight);
    void ResetBinValues();
    double GetMaximumDistance() const;
    bool WaitingForEstimatorDatasetToBeSpecified() const;

    void Recalculate();
    void CalculateModelCurve();
    void UpdatePixmap();
    // The variance line's level at the time under the frame's estimator.
    double CalculateDataVariance(qint64 time) const;
    // The empirical variogram of a model stamp with the frame's settings: the frame's own values
    // (recomputed first when stale) for the stamp on display, else computed apart, with the
    // dialog's progress bar when showProgress is set. The frame is not changed by another stamp.
    void GetValuesAtTime(const QString& progressText, const TimeStamp& stamp, EmpiricalVariogram& record,
                         bool showProgress);

    VariogramPlotHost* mModelDlg = nullptr;
    VariogramPlotWidget* mPlotWidget = nullptr;
    VariogramPlotLabelFrame* mXLabelFrame = nullptr;
    VariogramPlotLabelFrame* mYLabelFrame = nullptr;
    bool mUpdateWhenShown = false;
    bool mPixmapDirty = false;
    bool mValuesStale = false;
    bool mCalculating = false;
    bool mRedrawPosted = false;
    bool mRedrawDeferred = false;
    bool mUpdateDeferred = false;
    bool mCalculateDeferred = false;
    bool mCalculatePosted = false;
    int mDataTimeIndex = 0;
    int mModelTimeIndex = 0;
    int mDeconvolutionDataTimeIndex = 0;
    int mDeconvolutionModelTimeIndex = 0;
    QVector<int> mSearchExtents;
    DataId mDataset;
    DataId mEstimatorDataset;
    int mRealization = 0;
    int mPopulationDenominator = 1;
    QPixmap mPixmap;
    double mDataVariance = 0.0;
    double mYMaximum = 1.0;
    ExcludedPairs mExcludedDataPairs;
    VariogramBounds mBins;
    VariogramBounds mAngles;
    int mAngleDisplay = 0;
    int mSkipFactor = 1;
    QVector<QPair<double, double>> mValues;
    QVector<QPair<double, double>> mRegularizedValues;
    QVector<int> mBinCounts;
    VELT_MissingData mMissingData;
    int mEstimator = Traditional;
    bool mShowVarianceLine = true;
    VariogramModelAtT mModel;
    VariogramModelAtT mSecondModel;
    bool mShowModel = true;
    bool mShowSecondModel = false;
    bool mShowRegularizedValues = false;
    bool mShowValues = true;
    // Why the last computation could not run (no model time, no values); shown on the plot.
    QString mNotice;

    // The key to the directions on display, drawn over the plot's area (the pixmap in the frame).
    VariogramDirectionLegend DirectionLegend() const;
    QRect PlotArea() const;
    // Where the plot draws its data in the frame: the lags' points of the directions on display
    // and the shown model curves every few pixels, which the key keeps clear of.
    QVector<QPoint> PlottedMarks() const;
    // The points of one angle class's lags with pairs, in the pixmap's pixels.
    QVector<QPointF> ClassPoints(const QVector<QPair<double, double>>& values, int angleClass) const;

signals:
    void CalculateRegBinValsSignal();
    void PlotChangedSignal(const VariogramBounds& bins, const VariogramBounds& angles,
                           const QVector<QPair<double, double>>& values, const QVector<int>& binCounts);

public slots:
    void ProgressBarFinished();

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool Busy() const;
    // The values at the time with the frame's settings; with a progress host the pairs are worked
    // off the GUI thread while its bar runs and may be cancelled. False when cancelled.
    bool Compute(qint64 time, VariogramPlotHost* progressHost, const QString& progressText, QVector<int>& counts,
                 QVector<QPair<double, double>>& values, VELT_MissingData& missing, QString& problem);
    void SetHorizontalLabels();
    void UpdateSearchWindow();

    int mRasterColumns = 0;
    double mCellWidth = 0.0;
    double mCellHeight = 0.0;
    QVector<int> DisplayedClasses() const;
    void DrawValues(int style, const QVector<QPair<double, double>>& values, QPainter& painter);
    void DrawModelCurve(int style, QPainter& painter, const VariogramModelAtT& model);
};
