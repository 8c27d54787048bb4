#pragma once
// The "Import/Merge File" dialog: the user picks a shapefile, dBASE table, workbook or text table,
// chooses whether it becomes a new geography or is merged into an existing one (by id, as points
// or as data), how its values are stamped in time, and which columns form which datasets; OK runs
// the importer under a progress box and closes only when the data is in the project.

#include "TimeStamp.h"
#include "importers/ImportField.h"

#include <QDialog>
#include <QList>
#include <QMap>

#include <functional>
#include <memory>

class MGeoVectorData;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class VectorFileImporter;

class ImportFileDlg : public QDialog
{
    Q_OBJECT

public:
    // Option bit of the geodatabase mode; the file command passes 15.
    static constexpr int geodatabaseMode = 0x10;

    ImportFileDlg(const QMap<int, MGeoVectorData*>& geographies, int options, QWidget* parent = nullptr);
    ~ImportFileDlg() override;

    // Opens the file (or geodatabase folder) as the dialog's file; a null path does nothing.
    void CreateImporter(const QString& path);

    // The importer for a file, that of the registered kind that claims it; tests put a recording
    // importer here.
    using ImporterFactory = std::function<std::unique_ptr<VectorFileImporter>(const QString& path)>;
    static ImporterFactory importerFactory;

    // The folder the browse dialogs start in; after a choice, the chosen file's folder.
    QString mLastFolder;
    // The typed path tried last: leaving the field, which a box taking the keyboard also does,
    // doesn't try it again until the user edits the field; Return does.
    QString mTriedTypedPath;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_helpButton_clicked();
    void on_filenameButton_clicked();
    void on_featureClassCombo_activated(int position);
    void on_importMethodComboBox_activated(int position);
    void on_existingGeographyComboBox_activated(int position);
    void on_existingGeographyComboBox_2_activated(int position);
    void on_mFileIDComboBox_activated(int position);
    void on_mFileIDComboBox_2_activated(int position);
    void on_objectIdCombo_activated(int position);
    void on_mMergeCheckBox_toggled(bool on);
    void on_mMergeCheckBox_2_toggled(bool on);
    void on_mMissingValueCheckBox_toggled(bool on);
    void on_showAdvancedCheckBox_toggled(bool on);
    void on_timeModeComboBox_activated(int position);
    void on_timeFormatComboBox_activated(int position);
    void on_geographyTimeStampButton_clicked();
    void on_datasetTimeStampButton_clicked();
    void on_startDateFieldCombo_activated(int position);
    void on_startTimeFieldCombo_activated(int position);
    void on_endDateFieldCombo_activated(int position);
    void on_endTimeFieldCombo_activated(int position);
    void on_inclusiveEndCheckBox_toggled(bool on);

private:
    void BuildForm();
    // Whether the file name field holds a path other than the file last opened (or tried).
    bool TypedPathIsNew() const;
    void OpenTypedPath();
    QWidget* BuildTimeOptions();
    // Fills in the geography name from the opened file, or the first free name made from it.
    void ProposeGeographyName(const QString& name);
    // The name, or the first one made from it that no geography of the project has.
    static QString FreeGeographyName(const QString& name);
    void ShowEmptyState();
    void UpdateExistingGeographies(int geometryType);
    void UpdateImportChoices();
    void SelectCoordinatePair();
    void ChooseExistingGeography(QComboBox* chosen, QComboBox* other, int position);
    void SetExistingGeography(int id);
    void RestrictTimeFormats(int geographyFormat);
    void ResetTimeOptionsForNewGeography();
    void ApplyTimeFormat(int format);
    void ShowGeographyStamp();
    void ResetDatasetGroups();
    void UpdateInclusiveChecks();
    void UpdateOkButton();
    bool RunImport();
    // Warns, and answers false, when a time series would read its object ids from a time field.
    bool TimeFieldsApartFromIds();
    // The list of the file's fields the object ids are read from: a new time series' id field, else the
    // shown merge page's.
    QComboBox* IdFieldCombo() const;
    bool Merging() const;
    bool TimeSeries() const;
    bool Static() const;
    void Warn(const QString& title, const QString& text);
    // Writes a refused or failed file to the log: what happened (with %1 for the path) and why.
    void LogFailure(const QString& what, const QString& reason);

    std::unique_ptr<VectorFileImporter> mImporter;
    QString mFileName;
    // The geography name last proposed from a file, and the name the field held before it.
    QString mProposedName;
    QString mNameBeforeProposal;
    QMap<int, MGeoVectorData*> mGeographies;
    MGeoVectorData* mGeoData = nullptr;
    int mTimeFormat = 0;
    TimeStamp mGeographyTimeStamp;
    QList<DatasetGroup> mDatasetGroups;
    bool mFileOpen = false;
    bool mHasGeometry = false;
    int mOptions;

    QLineEdit* filenameLineEdit;
    QPushButton* filenameButton;
    QLabel* featureClassLabel;
    QComboBox* featureClassCombo;
    QCheckBox* showAdvancedCheckBox;
    QComboBox* importMethodComboBox;
    QStackedWidget* geographyStack;
    QLineEdit* geographyNameLineEdit;
    QComboBox* newXDatasetComboBox;
    QComboBox* newYDatasetComboBox;
    QComboBox* existingGeographyComboBox;
    QComboBox* mExistingIDComboBox;
    QComboBox* mFileIDComboBox;
    QComboBox* existingXDatasetComboBox;
    QComboBox* existingYDatasetComboBox;
    QCheckBox* mOverlapObjectsCheckBox;
    QCheckBox* mMergeCheckBox;
    QCheckBox* mOverlapDataCheckBox;
    QComboBox* existingGeographyComboBox_2;
    QComboBox* mExistingIDComboBox_2;
    QComboBox* mFileIDComboBox_2;
    QCheckBox* mMergeCheckBox_2;
    QCheckBox* mOverlapDataCheckBox_2;
    QComboBox* timeModeComboBox;
    QComboBox* timeFormatComboBox;
    QStackedWidget* timeStack;
    QLabel* timeStampTitle;
    QLabel* geographyStampLabel;
    QPushButton* geographyTimeStampButton;
    QPushButton* datasetTimeStampButton;
    QComboBox* objectIdCombo;
    QComboBox* startDateFieldCombo;
    QComboBox* startTimeFieldCombo;
    QCheckBox* inclusiveStartCheckBox;
    QComboBox* endDateFieldCombo;
    QComboBox* endTimeFieldCombo;
    QCheckBox* inclusiveEndCheckBox;
    QCheckBox* mMissingValueCheckBox;
    QLineEdit* mMissingValueLineEdit;
    QPushButton* OKButton;
    QList<QWidget*> mXYWidgets;
};
