#pragma once
// What the New map command needs: the geography to show, the dataset that colours it (for a
// raster, the dataset shown), the layer's name, and the map it joins (or a new map and its name).
// It proposes names as the user chooses and keeps a name once the user has typed it. It reads the
// project only.

#include "DataId.h"

#include <QDialog>
#include <QMap>

class MGeoData;
class QComboBox;
class QLabel;
class QLineEdit;

class MNewMapDlg : public QDialog
{
    Q_OBJECT

public:
    // The views are the controller's; the map windows among them are offered to join.
    MNewMapDlg(int preselectedDataset, const QMap<int, MGeoData*>& geographies, const QMap<int, QWidget*>& views,
               MGeoData* preselectedGeography, QWidget* parent);

    // What the controller reads after acceptance.
    int GetGeographyId() const;
    int GetDatasetId() const;
    QString GetLayerName() const;
    QString GetMapName() const;
    // -1 for a new map.
    int GetMapViewId() const;
    bool IsLayerNameEdited() const { return mLayerNameEdited; }
    bool IsMapNameEdited() const { return mMapNameEdited; }

public slots:
    void on_helpButton_clicked();
    void on_mGeographyCombo_activated(int index);
    void on_mLayerNameEdit_textChanged();
    void on_mapNameLineEdit_textChanged();
    void on_mDatasetComboBox_activated(int index);
    void on_mMapCombo_activated(int index);

private:
    MGeoData* CurrentGeography() const;
    void FillDatasets();
    // Writes a proposed name: the field's edited flag stays as the user left it.
    static void Propose(QLineEdit* field, const QString& text, bool& edited);

    QMap<int, MGeoData*> mGeographies;
    bool mLayerNameEdited = false;
    bool mMapNameEdited = false;

    QLineEdit* mapNameLineEdit;
    QComboBox* mGeographyCombo;
    QLabel* datasetLabel;
    QComboBox* mDatasetComboBox;
    QLineEdit* mLayerNameEdit;
    QComboBox* mMapCombo;
};
