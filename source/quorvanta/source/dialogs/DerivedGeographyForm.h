#pragma once
// The rows of the dialogs that derive a geography from a parent: the parent's combo box, the new
// geography's name, whether the parent's datasets come along, and Help, OK and Cancel, with OK
// accepting and Cancel rejecting the dialog. The dialog connects its by-name slots afterwards.

#include "DialogButtonRow.h"

#include <QString>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

class DerivedGeographyForm
{
public:
    DerivedGeographyForm(QDialog* dialog, const char* formName, const QString& title);

    // Puts the proposed name into the name field; the dialog's own filling is not the user's edit.
    void FillName(const QString& name);
    QString GeographyName() const;
    bool IncludeDatasets() const;

    // The button row at the foot of the layout, OK named "OKButton" as the forms name it.
    static DialogButtonRow AcceptRejectRow(QDialog* dialog, QBoxLayout* layout);

    QLabel* parentLabel;
    QComboBox* geoComboBox;
    QLineEdit* geoNameLineEdit;
    QCheckBox* includeDatasetsCheckBox;
    QPushButton* helpButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;
    // Set when the name field changed other than by FillName.
    bool nameEdited = false;
};
