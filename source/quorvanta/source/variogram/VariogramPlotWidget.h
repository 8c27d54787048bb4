#pragma once
// The "Plot" page of a variogram: the plot between its axis strips and the fields that bin it (lag
// count, lag and tolerance; angle count, start angle, angle lag and tolerance; skip factor), the
// angle class on display, the variance line and model switches and the read-outs under the mouse.
// The texts of the fields are the only store of the binning: every change rebuilds the plot's bins
// and angle classes. The page also fits the best variogram model to the time on display or to every
// model time, by settings the user confirms in the model fitting dialog.

#include "GeoProps.h"
#include "VariogramModelAtT.h"
#include "variogram/ModelFittingSpecsDlg.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VariogramPlotFrame;
class VariogramPlotHost;
class VariogramPlotLabelFrame;

class VariogramPlotWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VariogramPlotWidget(QWidget* parent = nullptr);
    // A field that loses its focus while the page goes emits editingFinished: the page hears it no more.
    ~VariogramPlotWidget() override;

    // Binds the page to the geography and its host once, with default lags from the extent.
    void Initialize(const GeoProps& geography, VariogramPlotHost* dialog);
    void SetDataAndTime(qint64 time, const DataId& dataset, int realization, const DataId& estimatorDataset,
                        int populationDenominator, int estimator);
    void SetTime(qint64 time);
    void SetModel(const VariogramModelAtT& model);
    // The empirical variogram of the stamp and the best model fitted to it by the fitting settings.
    VariogramModelAtT FitModelAtTime(const TimeStamp& stamp, bool showProgress);
    void ApplyLagSettings();
    // The mean squared difference of the scaled values and model over the entries with pairs; NaN
    // when there is nothing to compare.
    double ModelError() const;
    void UpdateModelError();
    void FillAngleDisplayCombo();
    void SetQueryDistance(double distance);
    void SetQueryVariance(double variance);
    void SetQueryPairs(int pairs);

    QLineEdit* mLagCountLineEdit;
    QLineEdit* mLagLineEdit;
    QLineEdit* mLagToleranceLineEdit;
    QPushButton* mResetLagsButton;
    QLineEdit* mAngleCountLineEdit;
    QLineEdit* mStartAngleLineEdit;
    QLineEdit* mAngleLagLineEdit;
    QLineEdit* mAngleToleranceLineEdit;
    VariogramPlotLabelFrame* mYAxisPlotLabelFrame;
    VariogramPlotFrame* mPlotFrame;
    VariogramPlotLabelFrame* mXAxisPlotLabelFrame;
    QCheckBox* mDrawVarLineCheckBox;
    QCheckBox* mShowModelCheckBox;
    QLineEdit* mSkipFactorLineEdit;
    QComboBox* mAngleDisplayCombo;
    QLabel* mPlotDistanceLabel;
    QLabel* mPlotVarianceLabel;
    QLabel* mPlotPairsLabel;
    QLabel* mModelErrorLabel;
    // What the best-model fitting tries; kept between fittings for the life of the page.
    ModelFittingSpecs mFittingSpecs;

public slots:
    // Fits the best model to the time on display, or to every model time when the settings ask for
    // each interval; with showFittingDialog the user first confirms the settings.
    void CalculateBestModelSlot(bool showFittingDialog);
    void CalculateBestModelSlot();

private slots:
    void on_mLagCountLineEdit_editingFinished();
    void on_mLagLineEdit_editingFinished();
    void on_mLagToleranceLineEdit_editingFinished();
    void on_mAngleCountLineEdit_editingFinished();
    void on_mStartAngleLineEdit_editingFinished();
    void on_mAngleLagLineEdit_editingFinished();
    void on_mAngleToleranceLineEdit_editingFinished();
    void on_mSkipFactorLineEdit_editingFinished();
    void on_mResetLagsButton_clicked();
    void on_mAngleDisplayCombo_activated(int index);
    void on_mDrawVarLineCheckBox_toggled(bool checked);
    void on_mShowModelCheckBox_toggled(bool checked);

private:
    QRectF mExtent;
    VariogramPlotHost* mDialog = nullptr;
};
