#pragma once
// The dialog in which the user describes a new scatterplot: two numeric datasets of a geography,
// with point colours and sizes optionally taken from a third and a fourth, or one time-varying
// dataset at two times. It only collects and checks the choice; its caller opens the window.

#include "DataId.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerSizeScheme.h"

#include <QDialog>
#include <QMap>

class MGeoData;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

class ScatterPlotInputDlg : public QDialog
{
    Q_OBJECT

public:
    // The map must not be empty.
    ScatterPlotInputDlg(const QMap<int, MGeoData*>& geographies, QWidget* parent);
    ~ScatterPlotInputDlg() override;

    // Chooses x's geography and the two datasets; an id the lists do not hold (-1) leaves its list
    // as it was.
    void SelectDatasets(const DataId& x, const DataId& y);

    MGeoData* GetGeoData() const;
    DataId GetXDataId() const;
    DataId GetYDataId() const;
    DataId GetTimeDataId() const;
    // The first time goes on the horizontal axis: it is read from "X time:", the second from
    // "Y time:".
    qint64 GetFirstTime() const;
    qint64 GetSecondTime() const;
    MLayerColorScheme& GetColorScheme(MLayerColorScheme& out) const;
    MLayerSizeScheme& GetSizeScheme(MLayerSizeScheme& out) const;
    bool IsTwoTimes() const { return mTwoTimes == 1; }

public slots:
    virtual void on_dataSetTypeRadioButton_toggled(bool checked);
    virtual void on_geographyComboBox_activated(int index);
    void accept() override;
    virtual void on_helpButton_clicked();
    virtual void on_pointColorCheckBox_toggled(bool state);
    virtual void on_pointSizeCheckBox_toggled(bool state);

private:
    void BuildForm();
    // The checks of OK; false after telling the user why the choice cannot be drawn.
    bool ChoiceCanBeDrawn() const;
    void EnableOK();
    void SetTimeEditors(qint64 x, qint64 y);
    qint64 ReadTime(bool x) const;
    MGeoData* GeographyOf(const QComboBox* combo, int index) const;

public:
    QComboBox* geographyComboBox;
    QRadioButton* dataSetTypeRadioButton;
    QLabel* xDatasetLabel;
    QComboBox* XDataSetComboBox;
    QLabel* yDatasetLabel;
    QComboBox* YDataSetComboBox;
    QCheckBox* pointColorCheckBox;
    QComboBox* pointColorCombo;
    QCheckBox* pointSizeCheckBox;
    QComboBox* pointSizeCombo;
    QRadioButton* timeTypeRadioButton;
    QLabel* singleDatasetLabel;
    QComboBox* SingleDataSetComboBox;
    QStackedWidget* mWidgetStack;
    QDateEdit* mXDateEdit;
    QDateEdit* mYDateEdit;
    QTimeEdit* mXTimeEdit;
    QTimeEdit* mYTimeEdit;
    QDateTimeEdit* mXDateTimeEdit;
    QDateTimeEdit* mYDateTimeEdit;
    QSpinBox* mXUnitlessSpinBox;
    QSpinBox* mYUnitlessSpinBox;
    QPushButton* helpButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

private:
    QMap<int, MGeoData*> mGeographies;
    int mTwoTimes = 0;
    int mTimeFormat = 0;
};
