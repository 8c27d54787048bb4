#pragma once
// Asks what a spatial weight file brings in: the file (GAL, GWT or Gauss matrix), the geography it
// belongs to, the new set's name, the time stamp its rows hold, and optionally the dataset whose
// values the file's identifiers name. Accepting a name the geography already uses asks first
// whether that set is to be replaced.

#include "TimeStamp.h"

#include <QDialog>
#include <QList>

class MVectorData;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TimeEdit;

class ImportGALDlg : public QDialog
{
    Q_OBJECT

public:
    ImportGALDlg(const QList<MVectorData*>& geographies, MVectorData* preselected, QWidget* parent = nullptr);

    // The folder the file browser starts in; after a choice, the chosen file's folder.
    void SetFolder(const QString& folder) { mFolder = folder; }
    QString Folder() const { return mFolder; }

    QString FileName() const;
    MVectorData* Geography() const;
    QString SetName() const;
    TimeStamp Stamp() const;
    // The id dataset when "Match values to id dataset:" is checked, otherwise -1.
    int IdDataset() const;

public slots:
    void accept() override;

private slots:
    void on_browseButton_clicked();
    void GeographyChosen();

private:
    void Refuse(const QString& text);

    QList<MVectorData*> mGeographies;
    QString mFolder;
    QComboBox* mGeographyCombo;
    QLineEdit* mFileEdit;
    QPushButton* mBrowseButton;
    QLineEdit* mNameEdit;
    TimeEdit* mStartEdit;
    TimeEdit* mEndEdit;
    QCheckBox* mMatchIdsBox;
    QComboBox* mIdDatasetCombo;
};
