#pragma once
// Collects what a centroid geography is made from: the polygon geography whose objects give the
// centroids, the new geography's name and whether the parent's datasets are copied. It proposes a
// name that no point geography bears yet and creates nothing itself.

#include "dialogs/DerivedGeographyForm.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QSet>

class MGeoVectorData;

class CreateCentroidGeographyDlg : public QDialog
{
    Q_OBJECT

public:
    CreateCentroidGeographyDlg(const QMap<int, MGeoVectorData*>& geographies, int preselectedId, QWidget* parent);

    // Results, read after exec() returned Accepted.
    MGeoVectorData* ParentGeography() const;
    QString GeographyName() const;
    bool IncludeDatasets() const;

    // "N centroids", or "N centroids 2", "N centroids 3", ... when point geographies bear the name.
    QString ProposedName(const MGeoVectorData* geography) const;

protected slots:
    virtual void on_helpButton_clicked();
    virtual void on_geoComboBox_activated(int row);
    virtual void on_geoNameLineEdit_textChanged(const QString& text);

private:
    QList<MGeoVectorData*> mGeographies;
    QSet<QString> mPointGeographyNames;
    DerivedGeographyForm mForm;
};
