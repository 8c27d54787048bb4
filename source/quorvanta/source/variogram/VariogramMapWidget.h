#pragma once
// The "Map" page of a variogram: the variogram map between its axis strips, kept at the grid's
// aspect ratio, its colour scale, and the fields that set the grid (bins each side of the centre in
// x and in y, and the side of a cell), the "Smooth map" switch and the read-outs of the lag under
// the mouse. The texts of the fields are the only store of the grid. The owner binds the page to
// a geography and its host once (Initialize) and then hands it the dataset and estimator
// (SetDataAndTime), each move of its time (SetTime) and the pairs the user left out
// (SetExcludedPairs).

#include "DataId.h"
#include "GeoProps.h"
#include "EmpiricalVariogram.h"

#include <QVector>
#include <QWidget>

class CenteringFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class VariogramMapColorBar;
class VariogramMapScaleLabels;
class VariogramMapFrame;
class VariogramPlotHost;
class VariogramPlotLabelFrame;

class VariogramMapWidget : public QWidget
{
    Q_OBJECT

public:
    // The bins each side of the centre that the count fields accept.
    static constexpr int fewestBins = 2;
    static constexpr int mostBins = 99;

    explicit VariogramMapWidget(QWidget* parent = nullptr);
    // A field that loses its focus while the page goes emits editingFinished: the page hears it no more.
    ~VariogramMapWidget() override;

    // Binds the page to the geography and its host once, with a default grid from the extent.
    void Initialize(const GeoProps& geography, VariogramPlotHost* dialog);
    void SetDataAndTime(qint64 time, const DataId& dataset, int realization, const DataId& estimatorDataset,
                        int populationDenominator, int estimator);
    void SetTime(qint64 time);
    void SetExcludedPairs(const ExcludedPairs& pairs);
    // Reads the grid from the fields and gives it to the map.
    void ApplyBinSettings();
    void SetQueryDistance(double distance);
    void SetQueryAngle(double angle);
    void SetQueryObservations(int count);
    // The values the map's colours stand for, ascending, for the numbers beside its colour bar.
    void ShowColorScale(const QVector<double>& ascending);

    CenteringFrame* mMapFrameFrame;
    VariogramMapFrame* mMapFrame;
    VariogramPlotLabelFrame* mYAxisMapLabelFrame;
    VariogramPlotLabelFrame* mXAxisMapLabelFrame;
    QCheckBox* mSmoothMapCheckBox;
    VariogramMapColorBar* mMapColorScaleFrame;
    VariogramMapScaleLabels* mMapColorScaleLabels;
    QLineEdit* mXBinCountLineEdit;
    QLineEdit* mYBinCountLineEdit;
    QLabel* mBinSizeLabel;
    QLineEdit* mBinSizeEdit;
    QLabel* mUnitLabel;
    QLabel* mMapDistanceLabel;
    QLabel* mMapAngleLabel;
    QLabel* mMapObservationsLabel;

private slots:
    void on_mXBinCountLineEdit_editingFinished();
    void on_mYBinCountLineEdit_editingFinished();
    void on_mBinSizeEdit_editingFinished();
    void on_mSmoothMapCheckBox_toggled(bool checked);

private:
    void SetAxisLabels(double halfWidth, double halfHeight);
    void SetSearchDistance(double distance);

    VariogramPlotHost* mDialog = nullptr;
    GeoProps mGeography;
    QRectF mExtent;
};
