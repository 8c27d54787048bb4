#pragma once
// Picks the input of a new view: a geography and, for views of one dataset, one of its numeric
// datasets. The "Create data table" form asks for a vector geography only.

#include "DataId.h"

#include <QDialog>
#include <QMap>

class MGeoData;
class QComboBox;
class QLabel;
class QPushButton;

class MInputDataDialog : public QDialog
{
    Q_OBJECT

public:
    MInputDataDialog(const QMap<int, MGeoData*>& geographies, bool vectorOnly, const DataId& preselected,
                     const char* title, const char* helpTopic, QWidget* parent);
    // "Create data table".
    MInputDataDialog(const QMap<int, MGeoData*>& geographies, QWidget* parent);

    // Null when no geography is listed.
    MGeoData* GetGeography() const;
    DataId GetDatasetId() const;

    QComboBox* geographyCombo = nullptr;
    QComboBox* datasetCombo = nullptr;
    QLabel* datasetLabel = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected slots:
    void on_geographyCombo_activated(int index);
    void on_helpButton_clicked();

private:
    void SetupForm();
    void FillDatasets();
    void UpdateOkButton();

    QMap<int, MGeoData*> mGeoData;
    QString helpTopic;
    // The "Create data table" form, whose dataset row is hidden.
    bool geographyOnly = false;
};
