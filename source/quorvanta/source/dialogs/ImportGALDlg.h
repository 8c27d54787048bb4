#pragma once
// Asks what a spatial weights file brings in: the file (GAL, GWT or Gauss matrix), the geography
// that receives it, the new set's name, the time stamp its weights hold for, and optionally the
// dataset whose values the file's labels name. It reads nothing: the caller imports the file.

#include "TimeStamp.h"

#include <QDialog>
#include <QList>

class MGeoVectorData;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ImportGALDlg : public QDialog
{
    Q_OBJECT

public:
    // Throws when there is no geography to offer.
    ImportGALDlg(const QList<MGeoVectorData*>& geographies, MGeoVectorData* current);

    QString mStartFolder;
    QString mFileName;
    TimeStamp mTimeStamp;
    MGeoVectorData* mGeography = nullptr;
    QList<MGeoVectorData*> mGeographies;

    QLineEdit* filenameLineEdit;
    QPushButton* filenameButton;
    QComboBox* geographyComboBox;
    QLineEdit* mNameLineEdit;
    QLineEdit* timeStampLineEdit;
    QPushButton* timeStampButton;
    QCheckBox* useIdDatasetCheckBox;
    QLabel* idDatasetLabel;
    QComboBox* idComboBox;
    QPushButton* helpButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

public slots:
    virtual void on_helpButton_clicked();
    virtual void on_filenameButton_clicked();
    virtual void on_timeStampButton_clicked();
    virtual void on_geographyComboBox_activated(int index);
    virtual void on_useIdDatasetCheckBox_toggled(bool state);
    void accept() override;

private:
    void BuildForm();
    void FillIdDatasets();
    void ApplyOkRule();
    void ShowTimeStamp();
    QString StampText(const TimeStamp& stamp) const;
    // The stretch around the time in which no object of the geography changes; false when the
    // geography has no object store or no object at that time.
    bool StaticStamp(qint64 time, TimeStamp& stamp) const;
    bool ConfirmChoices();
};
