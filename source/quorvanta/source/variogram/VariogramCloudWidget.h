#pragma once
// The "Cloud" page of the variogram model dialog: the cloud between its axis strips, the fields
// that choose its pairs (maximum distance, direction angle and tolerance) and how they are drawn
// (points or a frequency raster of a chosen cell size, always the raster for a raster geography),
// and the read-outs of the position under the mouse. The page turns its fields into the frame's
// parameters and keeps the axis labels in step.

#include "DataId.h"

#include <QWidget>

class MGeoData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class VariogramCloudFrame;
class VariogramPlotHost;
class VariogramPlotLabelFrame;

class VariogramCloudWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VariogramCloudWidget(QWidget* parent = nullptr);
    ~VariogramCloudWidget() override;

    // Binds the page to the geography and the dialog once, with the default maximum distance of
    // half the extent's diagonal.
    void Initialize(MGeoData* geography, VariogramPlotHost* dialog);
    // The dataset, realization and time to show; a dataset without a value at the time leaves the
    // cloud on its previous dataset.
    void SetDataset(const DataId& dataset, int realization, qint64 time);
    // Takes the texts and states the fields were given by the program, as if the user had entered them.
    void ApplyFields();
    void ShowDistance(double distance);
    void ShowSemivariance(double semivariance);

    QLabel* mCloudMaxDistanceLabel;
    QLineEdit* mCloudMaxDistanceLineEdit;
    QLineEdit* mCloudAngleLineEdit;
    QLineEdit* mCloudToleranceLineEdit;
    VariogramPlotLabelFrame* mYAxisCloudLabelFrame;
    VariogramCloudFrame* mCloudView;
    VariogramPlotLabelFrame* mXAxisCloudLabelFrame;
    QCheckBox* mShowFrequencyRasterCheckBox;
    QSpinBox* mFrequencyRasterResolutionSpinBox;
    QLabel* mCloudDistanceLabel;
    QLabel* mCloudVarianceLabel;

private slots:
    void on_mFrequencyRasterResolutionSpinBox_editingFinished();
    void on_mShowFrequencyRasterCheckBox_toggled(bool checked);
    void on_mCloudMaxDistanceLineEdit_editingFinished();
    void on_mCloudAngleLineEdit_editingFinished();
    void on_mCloudToleranceLineEdit_editingFinished();

private:
    void ApplyDisplayMode(bool request);
    void ApplyParameters();
    void UpdateSearchExtents();

    VariogramPlotHost* mDialog = nullptr;
    MGeoData* mGeography = nullptr;
};
