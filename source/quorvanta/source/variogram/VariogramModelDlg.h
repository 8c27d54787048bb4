#pragma once
// The modal dialog in which the user builds the variogram model of one numeric dataset of a point,
// polygon or raster geography: dataset, realization, estimator and the dataset the estimator reads,
// the empirical variogram on the Plot page, one nested model per time interval fitted automatically or
// edited by hand, and the model's name. On OK the caller takes GetVariogramModel. Polygons are
// placed at their area centroids; geographies of lines are refused (Refusal).

#include "DataId.h"
#include "GeoProps.h"
#include "TimeStamp.h"
#include "VariogramModel.h"
#include "EmpiricalVariogram.h"

#include <QDialog>
#include <QMap>
#include <QPointF>

class MGeoData;
class MRasterData;
class MVectorData;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QIntValidator;
class VariogramCloudWidget;
class VariogramModelParametersWidget;
class VariogramPlotHost;
class VariogramPlotWidget;
class VariogramDeconvolutionTabWidget;
class VariogramMapWidget;
class VariogramProgressStrip;
class VariogramTimeSlider;

class VariogramModelDlg : public QDialog
{
    Q_OBJECT

public:
    // What the dialog keeps per dataset the user has chosen.
    struct DatasetSettings
    {
        int realization = 0;
        int estimator = Traditional;
        int estimatorDatasetId = -1;
        int populationDenominator = 1;
        QMap<TimeStamp, VariogramModelAtT> centroidModels;
        QMap<TimeStamp, VariogramModelAtT> deconvolutionModels;
        ExcludedPairs excludedPairs;
    };

    VariogramModelDlg(const QMap<int, MGeoData*>& geographies, MGeoData* geography, QWidget* parent = nullptr);
    ~VariogramModelDlg() override;

    // Why the dialog cannot model the geography; empty when it can.
    static QString Refusal(const MGeoData& geography);

    bool IsInitializationCancelled() const { return mInitializationCancelled; }
    void SetDatasetChangeAllowed(bool allowed);
    void SetPowerModelAllowed(bool allowed);
    // Bits 0x01 Traditional, 0x02 Standardized, 0x04 Residuals, 0x08 Weighted, 0x10 Poisson.
    void FillEstimatorCombo(int mask);
    // As if the user picked the dataset; false, nothing changed, when it is not listed.
    bool SelectDataset(const DataId& dataset);
    // Loads a stored model after the dialog is shown; false when its dataset is not listed.
    bool SetVariogramModel(VariogramModel& model);
    VariogramModel GetVariogramModel() const;

    QMap<TimeStamp, VariogramModelAtT> GetCentroidModels() const;
    QList<TimeStamp> GetModelTimeStamps() const;
    QList<TimeStamp> GetTimeStamps() const { return mTimeStamps; }
    // The objects' places in the interval that holds t, by object index; an internal error when no
    // interval holds it.
    QVector<QPointF> GetCentroids(qint64 t) const;
    TimeStamp GetCurrentTimeStamp() const;
    bool HasValidModel() const;
    void UpdateOkButton();
    // The Cloud page's pairs left out of the variogram computations, kept for the current dataset
    // and handed to the pages that read them.
    void SetExcludedPairs(const ExcludedPairs& pairs);
    // Stores a model under the exact key of one of the model intervals.
    void SetModelAtTime(const VariogramModelAtT& model, const TimeStamp& stamp);
    // Fits the Plot page's best model to the interval and stores it there.
    void FitAndStoreModelAtTime(const TimeStamp& stamp);
    // The objects stand at centroids weighted by a dataset of another geography.
    bool UsesCustomCentroids() const { return mUseCustomCentroids; }
    int GetCentroidWeightDatasetId() const { return mCentroidWeightDatasetId; }

    void BeginProgress();
    void EndProgress();
    bool UpdateProgress(int percent, const char* text = nullptr);
    void PushProgressSection();
    void SetProgressSection(int low, int high);
    void PopProgressSection();

    QLineEdit* mModelNameLineEdit;
    QComboBox* mDatasetCombo;
    QLabel* mRealizationLabel;
    QLineEdit* mRealizationLineEdit;
    QLabel* mCentroidWeightLabel;
    QComboBox* mCentroidWeightGeographyCombo;
    QComboBox* mCentroidWeightDatasetCombo;
    QPushButton* mExportCentroidsButton;
    QTabWidget* mMainTabWidget;
    QComboBox* mEstimatorCombo;
    QLabel* mEstimatorDatasetLabel;
    QComboBox* mEstimatorDatasetCombo;
    QLabel* mEstimatorPopulationLabel;
    QSpinBox* mEstimatorPopSpinBox;
    QSlider* mTimeIntervalSlider;
    QLineEdit* mTimeIntervalLineEdit;
    QTabWidget* mGraphTabWidget;
    VariogramPlotWidget* mPlotWidget;
    VariogramMapWidget* mMapWidget;
    VariogramCloudWidget* mCloudWidget;
    VariogramModelParametersWidget* mModelParametersWidget;
    QLabel* mProgressTextLabel;
    QProgressBar* mProgressBar;
    QPushButton* mStopProgressButton;
    QPushButton* helpButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;
    // The page of polygon and raster datasets that deconvolves their model to point support.
    VariogramDeconvolutionTabWidget* mDeconvolutionTab = nullptr;

signals:
    void ProgressBarFinished();

public slots:
    void ModelChangedSlot(const VariogramModelAtT& model);
    void ApplyModelAcrossTimeSlot(const VariogramModelAtT& unused);
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_mModelNameLineEdit_textEdited(const QString& text);
    void on_mDatasetCombo_activated(int index);
    void on_mRealizationLineEdit_editingFinished();
    void on_mEstimatorCombo_activated(int index);
    void on_mEstimatorDatasetCombo_activated(int index);
    void on_mEstimatorPopSpinBox_editingFinished();
    void on_helpButton_clicked();
    void SetCurrentTime(qint64 time);
    void on_mCentroidWeightGeographyCombo_activated(int index);
    void on_mCentroidWeightDatasetCombo_activated(int index);
    void on_mExportCentroidsButton_clicked();

private:
    friend class VariogramModelDlgHost;
    friend class VariogramDeconvolutionTabWidget;

    DatasetSettings& Current() { return mDatasetSettings[mCurrentDatasetId]; }
    DatasetSettings CurrentCopy() const { return mDatasetSettings.value(mCurrentDatasetId); }
    int Estimator() const;
    bool ActivateDataset(int index);
    void FillEstimatorDatasetCombo(bool withSpecify);
    void SetEstimatorRow(int estimator, int estimatorDatasetId, int populationDenominator);
    // False, with a warning and the record as it was, when the choice leaves no interval.
    bool UpdateModelIntervals(qint64 t);
    void PassSelectionToViews(qint64 t);
    // The Cloud page's frame takes the record's pairs and the time's model interval.
    void PassExcludedPairsToCloud(const ExcludedPairs& pairs);
    void SetCloudTime(qint64 t);
    void LoadCloudFields(const VariogramModel& model);
    void LoadMapFields(const VariogramModel& model);
    // The Map page's frame takes the record's pairs; it computes again only when they changed.
    void PassExcludedPairsToMap(const ExcludedPairs& pairs);
    void ShowCurrentModel();
    bool IsSpecificationIncomplete() const;
    void SetDefaultModelName();
    void FitAllIntervals();
    bool CheckInput();
    QMap<TimeStamp, QVector<QPointF>> CentroidMap() const;
    // False when the user cancelled.
    bool CalculateDefaultPolygonCentroids();
    void BuildForm();
    // The pixel-offset tables under a progress dialog; false when the user cancelled it.
    bool PrepareRaster(const GeoProps& properties);
    void FillCentroidWeightGeographies();
    void ConnectCentroidRow();
    // The row is open on areal data once a dataset is chosen, and shut while a computation runs.
    void UpdateCentroidRow();
    // The numeric datasets of the weight geography, in the order of its data source.
    void FillCentroidWeightDatasets(int geographyId);
    // The intervals in which the weight dataset has values.
    QList<TimeStamp> WeightIntervals(const DataId& weightDataset) const;
    // The weighted centroids of every interval of mTimeStamps under the dialog's progress bar;
    // false when the user stopped it or the weights cannot place the objects.
    bool CalculateCustomCentroids(const DataId& weightDataset);
    // A stored model's weight dataset chosen again; false when its centroids were cancelled.
    bool LoadCustomCentroids(const VariogramModel& model);
    // The model intervals rebuilt around the current interval after the object places changed;
    // false, with a warning and nothing changed, when no interval is left.
    bool RebuildIntervalsAfterPlacesChanged();
    // The pages compute again from the object places.
    void ResetViews();

    QMap<int, MGeoData*> mGeographies;
    MGeoData* mGeoData;
    MVectorData* mGeoVectorData;
    MRasterData* mGeoRasterData;
    QMap<TimeStamp, QVector<QPointF>> mDefaultCentroids;
    QMap<TimeStamp, QVector<QPointF>> mCustomCentroids;
    bool mUseCustomCentroids = false;
    int mCentroidWeightDatasetId = -1;
    QVector<float> mPixelOffsetAngles;
    QVector<float> mPixelOffsetDistances;
    QVector<int> mSearchExtents;
    int mCurrentDatasetId = -1;
    int mRealization = 0;
    bool mDatasetChangeAllowed = true;
    bool mIsNewModel = true;
    bool mModelNameEdited = false;
    QString mOriginalModelName;
    QList<TimeStamp> mObjectTimeStamps;
    QList<TimeStamp> mTimeStamps;
    QMap<int, DatasetSettings> mDatasetSettings;
    bool mInitializationCancelled = false;
    QIntValidator* mRealizationValidator;
    VariogramPlotHost* mHost;
    VariogramProgressStrip* mProgress;
    VariogramTimeSlider* mTimeAxis;
};
