#pragma once
// Writes datasets of one vector geography to a GEO-EAS text, CSV or dBASE file: the user picks the
// geography, the format, the datasets, a time range and the text of a missing value; the range is
// checked against the geography, the file is asked for, and once the dialog has closed as
// accepted the data source's writer for the format writes it.

#include "DataId.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class MGeoData;
class MGeoVectorData;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class TimeRangePages;

class ExportDatasetDlg : public QDialog
{
    Q_OBJECT

public:
    ExportDatasetDlg(const QMap<int, MGeoData*>& geographies, const MGeoData* preselected, QWidget* parent);

    // The folder the file chooser starts in, set before the dialog runs.
    QString mStartFolder;
    // The chosen file with the format's suffix, once accepted.
    QString mFileName;

    // Whether the writer wrote the whole file; false until the dialog was accepted.
    bool Written() const { return mWritten; }

public slots:
    void accept() override;

private slots:
    void on_helpButton_clicked();
    void on_mGeoCombo_activated(int index);
    void on_exportFormatCombo_activated(int) {}
    void on_mDatasetListBox_itemClicked(QListWidgetItem* item);

private:
    enum Format { GeoeasText, Csv, Dbf };

    void BuildForm();
    // Steps up to the file's choice; false when a check or the user stopped the save.
    bool ChooseFile(QList<DataId>& datasets, qint64& start, qint64& end);
    bool WriteFile(const QList<DataId>& datasets, qint64 start, qint64 end);
    QString Suffix() const;

    QMap<int, MGeoData*> mGeographies;
    MGeoVectorData* mGeoVectorData = nullptr;
    bool mWritten = false;
    QComboBox* mGeoCombo = nullptr;
    QComboBox* mFormatCombo = nullptr;
    QListWidget* mDatasetListBox = nullptr;
    TimeRangePages* mTimeRange = nullptr;
    QLineEdit* mMissingCodeLineEdit = nullptr;
};
