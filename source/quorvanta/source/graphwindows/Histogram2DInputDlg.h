#pragma once
// "Create 2D histogram": the geography, the numeric datasets of the horizontal and vertical axes,
// the bins of each axis by equal intervals or quantiles, and whether a cell shows the share of
// the objects in it or the mean of a third numeric dataset over them. It only gathers and checks
// the choice: an axis dataset without a valid value keeps it open with a warning.

#include "DataId.h"
#include "frames/GraphRequests.h"

#include <QDialog>
#include <QMap>

class MGeoData;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class Histogram2DInputDlg : public QDialog
{
    Q_OBJECT

public:
    // The geographies by id, in the order of their ids; there must be one at least.
    explicit Histogram2DInputDlg(const QMap<int, MGeoData*>& gd);

    // Makes the datasets current on their axes; an id the axis does not offer leaves it as it is.
    void SelectDatasets(const DataId& horizontal, const DataId& vertical);
    // The program's dialog for a new two-dimensional histogram: run modally over the geographies
    // with the datasets preset; true, with the choice, when accepted.
    static bool Choose(const QMap<int, MGeoData*>& geographies, DataId x, DataId y,
                       GraphRequests::Histogram2DChoice& choice);
    MGeoData* GetGeoData() const;
    DataId GetXDataId() const;
    DataId GetYDataId() const;
    // Invalid unless the cells show the mean of a dataset.
    DataId GetCellDataId() const;

    QComboBox* geographyComboBox;
    QComboBox* XDatasetCombo;
    QComboBox* YDatasetCombo;
    QRadioButton* equalIntervalsRadioButton;
    QRadioButton* quantilesRadioButton;
    QSpinBox* hBinsSpinBox;
    QSpinBox* vBinsSpinBox;
    QRadioButton* proportionRadioButton;
    QRadioButton* meanRadioButton;
    QLabel* cellDatasetLabel;
    QComboBox* cellDatasetCombo;
    QPushButton* helpButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

public slots:
    void on_proportionRadioButton_toggled(bool);
    void on_equalIntervalsRadioButton_toggled(bool state);
    void on_geographyComboBox_activated(int index);
    void accept() override;
    void on_helpButton_clicked();

private:
    void UpdateOKButton();
    void BuildForm();

    QMap<int, MGeoData*> mGeoData;
};
