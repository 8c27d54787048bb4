#pragma once
// The "Deconvolution settings" page of the variogram model dialog for polygon and raster datasets.
// It keeps, per time interval, a point-support model whose regularized values (block averages over
// the objects' discretization points) should match the model fitted at the centroids, and the
// discretization that links the two: by centroids (no deconvolution), by the points or pixels of
// another geography weighted by one of its datasets, or by random points per polygon (a grid per
// pixel). Its plot shows the empirical centroid values, the centroid model, the regularized values
// and the point-support model; it regularizes, deconvolves and exports the discretization points
// as a point geography. It reads the dialog's models and times whenever it is shown.

#include "DataId.h"
#include "TimeStamp.h"
#include "VariogramModel.h"
#include "variogram/ModelFittingSpecsDlg.h"
#include "VariogramDiscretizationPoints.h"

#include <QList>
#include <QMap>
#include <QWidget>

class CheckableComboBox;
class MGeoData;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTimer;
class VariogramModelDlg;
class VariogramModelParametersWidget;
class VariogramPlotFrame;
class VariogramPlotLabelFrame;

class VariogramDeconvolutionTabWidget : public QWidget
{
    Q_OBJECT

public:
    // How the objects are represented by points, with the code the stored model keeps (0, 1, 2).
    enum Discretization { ByCentroids = 0, ByGeography = 1, ByPoints = 2 };

    VariogramDeconvolutionTabWidget();
    ~VariogramDeconvolutionTabWidget() override;

    void Initialize(VariogramModelDlg* dialog, MGeoData* geography, const QMap<int, MGeoData*>& geographies);
    // Loads a stored model's point-support models and discretization; false when the stored
    // discretization could not be recomputed. A discretization geography the project no longer has
    // falls back to centroids.
    bool SetVariogramModel(const VariogramModel& model);
    void SetCentroidModels(const QMap<TimeStamp, VariogramModelAtT>& models);
    void SetTime(qint64 t);
    // The dialog's OK needs a complete choice: centroids, a chosen geography, or a positive count.
    bool IsDiscretizationDefined() const;
    // The recalculation needs one: not by centroids, and a geography or a count given.
    bool IsDiscretizationSpecified() const;
    QList<TimeStamp> GetDiscretizationIntervals() const { return mDiscretizationIntervals; }

    Discretization DiscretizationType() const;
    QMap<TimeStamp, VariogramModelAtT> DeconvolutionModels() const { return mDeconvolutionModels; }
    int DiscretizationGeographyId() const;
    DataId WeightDatasetId() const { return DataId(mWeightDatasetId); }
    bool ShowsRegularizedValues() const;
    bool ShowsCentroidValues() const;

    QSlider* mDeconvolutionTimeIntervalSlider;
    QLineEdit* mDeconvolutionTimeIntervalLineEdit;
    VariogramPlotLabelFrame* mYAxisDeconvolutionPlotLabelFrame;
    VariogramPlotFrame* mDeconvolutionPlotFrame;
    VariogramPlotLabelFrame* mXAxisDeconvolutionPlotLabelFrame;
    CheckableComboBox* mShowPlotItemsCombo;
    QComboBox* mDeconvolutionAngleDisplayCombo;
    QGroupBox* mDiscretizationGroupBox;
    QRadioButton* mDiscretizationByCentroidsRadioButton;
    QRadioButton* mDiscretizationByGeographyRadioButton;
    QComboBox* mDiscretizationGeographyComboBox;
    QSpinBox* mDiscretizationMaxPointCountSpinBox;
    QComboBox* mDiscretizationWeightDatasetComboBox;
    QRadioButton* mDiscretizationByPointsRadioButton;
    QSpinBox* mDiscretizationRandomPointCountSpinBox;
    QLabel* mGridPointsLabel;
    QPushButton* mExportDiscretizationPointsButton;
    VariogramModelParametersWidget* mDeconvolutionModelParsWidget;
    QPushButton* mRecalculateRegValuesButton;

    static const char* const regularizationCanceledTitle;
    static const char* const regularizationCanceledText;
    static const char* const regularizingText;

public slots:
    void CalculateBestDeconvolutionModelSlot(bool showDialog = true);
    void CalculateRegBinValsSlot();
    void ApplyDeconvolutionModelAcrossTimeSlot();
    // Labels the vertical axis from 0 to the plot's largest value.
    void YMaxChangedSlot(double ymax);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void timeChangeDone();
    void PlotChangedSlot(const QVector<QPair<double, double>>& bins, const QVector<QPair<double, double>>& angles,
                         const QVector<QPair<double, double>>& values, const QVector<int>& binCounts);
    void on_mDiscretizationByCentroidsRadioButton_toggled(bool checked);
    void on_mDiscretizationByGeographyRadioButton_toggled(bool checked);
    void on_mDiscretizationByPointsRadioButton_toggled(bool checked);
    void on_mDeconvolutionTimeIntervalSlider_valueChanged(int value);
    void on_mShowPlotItemsCombo_checkStateChanged(int index, bool state);
    void on_mDeconvolutionAngleDisplayCombo_activated(int index);
    void on_mDiscretizationGeographyComboBox_activated(int index);
    void on_mDiscretizationWeightDatasetComboBox_activated(int index);
    void on_mDiscretizationMaxPointCountSpinBox_editingFinished();
    void on_mDiscretizationRandomPointCountSpinBox_editingFinished();
    void on_mDiscretizationRandomPointCountSpinBox_valueChanged(int value);
    void on_mExportDiscretizationPointsButton_clicked();
    void on_mRecalculateRegValuesButton_clicked();
    void DeconvolutionModelChangedSlot(const VariogramModelAtT& model);

private:
    void BuildForm();
    void Refresh();
    void UpdateTimeIntervals();
    void FillAngleDisplayCombo();
    void FillWeightDatasetCombo(MGeoData* geography);
    void SetPlotSwitchesFromCentroidButton();
    void RedrawPlot();
    void ClearRegularizedValues();
    bool UpdateDiscretization();
    TimeStamp CurrentKey() const;
    QList<TimeStamp> ObjectTimeStamps() const;
    int DiscretizationIndex(qint64 t) const;
    // The regularization's records of the interval that holds t.
    VariogramCalcSettings SettingsAt(qint64 t) const;
    VariogramCalcExtras ExtrasAt(qint64 t) const;
    EmpiricalVariogram EmpiricalAt(const TimeStamp& stamp, bool showProgress) const;
    // False when cancelled or short of memory; nothing is computed without a specified discretization.
    bool RegularizeCurrentModel(const VariogramModelAtT& model, QVector<QPair<double, double>>& values,
                                bool& outOfMemory);
    void CalculateRegularizedModelValues();
    void ShowIntermediateModel(const TimeStamp& key, const VariogramModelAtT& model,
                               const QVector<QPair<double, double>>& values);
    void SetDeconvolutionModel(const TimeStamp& key, const VariogramModelAtT& model);
    void HandModelsToDialog();
    void ShowRegularizedValues(const QVector<QPair<double, double>>& values);
    bool Deconvolve(const TimeStamp& key, const VariogramModelAtT& centroidModel, const VariogramModelAtT& start,
                    bool showInTab, VariogramModelAtT& result);

    MGeoData* mDiscretizationGeo = nullptr;
    int mWeightDatasetId = -1;
    VariogramModelDlg* mModelDlg = nullptr;
    QMap<int, MGeoData*> mGeographies;
    MGeoData* mGeoData = nullptr;
    QTimer* mTimeChangeTimer;
    bool mNeedToUpdateDiscretization = true;
    QMap<TimeStamp, VariogramModelAtT> mCentroidModels;
    QMap<TimeStamp, VariogramModelAtT> mDeconvolutionModels;
    QList<TimeStamp> mDiscretizationIntervals;
    QList<TimeStamp> mRegularizationIntervals;
    DiscretizationPoints mDiscretization;
    ModelFittingSpecs mFittingSpecs;
};
