#pragma once
// Asks for what a new variogram cloud needs: a geography of points or polygons, one of its numeric
// datasets, the range of the pairs and, for a directional cloud, the angle, its tolerance and a
// bandwidth. The range starts at the radius that holds 300 objects at the geography's density, at
// most half its diagonal.

#include "DataId.h"

#include <QDialog>
#include <QList>
#include <QMap>

class MGeoData;
class MGeoVectorData;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

class VarioCloudDlg : public QDialog
{
    Q_OBJECT

public:
    VarioCloudDlg(const QMap<int, MGeoVectorData*>& geographies, DataId dataset);

    MGeoData* GetGeography() const { return mGeography; }
    DataId GetDataset() const { return DataId(mDataset); }
    QString GetRange() const;
    double GetAngle() const;
    double GetTolerance() const;
    double GetBandwidth() const;

    // The range the dialog proposes: the radius of a circle holding 300 objects at the average
    // density, at most half the diagonal.
    static double DefaultRange(double width, double height, unsigned objects);

public slots:
    void accept() override;
    virtual void on_mGeoComboBox_activated(int index);
    virtual void on_mDatasetComboBox_activated(int index);
    virtual void on_helpButton_clicked();
    virtual void on_mAnisotropicCheckBox_toggled(bool);

private:
    void UpdateOKButton();
    bool HasExtent() const;

    MGeoData* mGeography = nullptr;
    int mDataset;
    QList<MGeoVectorData*> mGeographies;
    QComboBox* mGeoComboBox;
    QComboBox* mDatasetComboBox;
    QLabel* rangeLabel;
    QLineEdit* mRangeLineEdit;
    QCheckBox* mAnisotropicCheckBox;
    QDoubleSpinBox* mAngleSpinBox;
    QDoubleSpinBox* mToleranceSpinBox;
    QDoubleSpinBox* mBandwidthSpinBox;
    QLabel* mBandwidthLabel;
    QPushButton* OKButton;
};
