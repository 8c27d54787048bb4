#pragma once
// Collects what a subset geography is made from: the map layer whose selected objects it holds
// (or, for a table, its own geography and selection), the new geography's name and whether the
// parent's datasets are copied. It proposes a name no geography of the program bears yet and
// creates nothing itself.

#include "dialogs/DerivedGeographyForm.h"

#include <QDialog>
#include <QList>
#include <QSet>

class MGeoData;
class MGeoLayer;
class MLayer;

class CreateSubsetGeographyDlg : public QDialog
{
    Q_OBJECT

public:
    // One row per layer with selected objects; a layer that shows no geography is an internal error.
    CreateSubsetGeographyDlg(const QList<MLayer*>& layers, QWidget* parent);
    // For a table of the geography: only the name and the check box.
    CreateSubsetGeographyDlg(QWidget* parent, MGeoData* geography);

    // Results, read after exec() returned Accepted.
    MGeoLayer* GetLayer() const;
    QString GeographyName() const;
    bool IncludeDatasets() const;

    // Runs the dialog over the layers and, when accepted, has the program build the geography of
    // the chosen layer's selected objects.
    static void RunForLayers(const QList<MLayer*>& layers, QWidget* parent);
    // Runs the dialog for a table of the geography and, when accepted, has the program build the
    // geography of the table's selected objects.
    static void RunForTable(QWidget* parent, MGeoData* geography, const QSet<int>& objectIndexes);

    // "N subset", or "N subset 2", "N subset 3", ... while a geography of the program bears it.
    static QString ProposedName(const MGeoData* geography);

protected slots:
    virtual void on_geoComboBox_activated(int row);
    virtual void on_geoNameLineEdit_textChanged(const QString& text);
    virtual void on_helpButton_clicked();

private:
    explicit CreateSubsetGeographyDlg(QWidget* parent);

    DerivedGeographyForm mForm;
};
