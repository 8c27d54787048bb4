#pragma once
// The choices of a geography export: the vector geography, its datasets, a shapefile or a File
// Geodatabase table, the time range, whether the data is written at regular increments and which,
// the text of a missing value in a shapefile, and where the output goes. The choices are checked
// and the output location asked for; the caller runs the writer after the dialog has closed.

#include "DataId.h"
#include "TimeAPI.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class MGeoVectorData;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class TimeRangePages;

class ExportGeographyDlg : public QDialog
{
    Q_OBJECT

public:
    ExportGeographyDlg(const QMap<int, MGeoVectorData*>& geographies, MGeoVectorData* preselected, QWidget* parent);

    MGeoVectorData* GetGeography() const;

    // Set by the caller before the dialog runs.
    QString mStartFolder;
    // The results of the last Save.
    QString mFileName;
    QList<DataId> mDatasetIds;
    TimeStep mTimeStep;
    qint64 mStartTime = 0;
    qint64 mEndTime = 0;
    bool mSaveAtRegularIncrements = false;
    QString mMissingValueCode;
    QString mFormat;

public slots:
    void accept() override;

private slots:
    void on_mUseExactTime_toggled(bool) {}
    void on_mGeographyComboBox_activated(int index);
    void on_exportFormatComboBox_activated(int index);
    void on_helpButton_clicked();
    void UpdateIncrementGroups();

private:
    // One page's "Export data at regular increments" box, the group of its increment fields and
    // the fields, in the order of the step's years, months, days, hours, minutes, seconds, or the
    // one plain-number increment.
    struct IncrementFields
    {
        QCheckBox* regular = nullptr;
        QGroupBox* group = nullptr;
        QList<QSpinBox*> fields;
    };

    void BuildForm();
    void BuildIncrements(TimeFormat format);
    // Steps up to the choice of the output; false when a check or the user stopped the save.
    bool Check();
    // The increment of the page read into the step; false when it is zero.
    bool ReadIncrement(TimeFormat format);
    bool ChooseOutput(MGeoVectorData* geography);

    QMap<int, MGeoVectorData*> mGeographies;
    QComboBox* mFormatCombo = nullptr;
    QComboBox* mGeographyCombo = nullptr;
    QListWidget* mDatasetListBox = nullptr;
    TimeRangePages* mTimeRange = nullptr;
    IncrementFields mIncrements[4];
    QCheckBox* mUseExactTime = nullptr;
    QLabel* mMissingValueLabel = nullptr;
    QLineEdit* mMissingCodeLineEdit = nullptr;
};
