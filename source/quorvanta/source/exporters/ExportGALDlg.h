#pragma once
// Collects how a spatial weight or cluster set is written to a GAL or GWT file: the format, the
// time whose weights are written, an optional id dataset naming the objects, and the file. Before
// it closes it makes the weights exist at that time and asks for the file name; it writes nothing.

#include <QDialog>

class AdjacencySet;
class MGeoVectorData;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

class ExportGALDlg : public QDialog
{
    Q_OBJECT

public:
    ExportGALDlg(AdjacencySet* set, const QString& setName);

    QString mFileName;
    QString mStartFolder;
    qint64 mTime = 0;
    int mIdDataset = -1;
    AdjacencySet* mWeightSet;
    QString mWeightSetName;

    bool UseIdDataset() const;
    // "GAL" or "GWT".
    QString Format() const;

public slots:
    void accept() override;

protected slots:
    virtual void on_helpButton_clicked();
    virtual void on_mDateEdit_dateChanged(const QDate& date);
    virtual void on_mTimeEdit_timeChanged(const QTime& time);
    virtual void on_mDateTimeEdit_dateTimeChanged(const QDateTime& dateTime);
    virtual void on_mUnitlessSpinBox_valueChanged(int value);
    virtual void on_useIdDatasetCheckBox_toggled(bool state);

private:
    void BuildForm();
    void ReadTime();
    void FillIdDatasets();
    void RefreshIdDatasets();
    void UpdateSaveButton();
    bool PrepareExport();

    MGeoVectorData* mGeography;

    QComboBox* mFormatComboBox;
    QStackedWidget* mWidgetStack;
    QDateEdit* mDateEdit;
    QTimeEdit* mTimeEdit;
    QDateTimeEdit* mDateTimeEdit;
    QSpinBox* mUnitlessSpinBox;
    QCheckBox* useIdDatasetCheckBox;
    QLabel* idDatasetLabel;
    QComboBox* idDatasetComboBox;
    QPushButton* helpButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;
};
