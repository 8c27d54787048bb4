/*
 * Builds the rows shared by dialogs that derive a geography and hands out their widgets through
 * public pointers. The dialog's layout owns the placement and the dialog owns the widgets, so the
 * form must not be used after the dialog is gone.
 */
#include "dialogs/DerivedGeographyForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DerivedGeographyForm::DerivedGeographyForm(QDialog* dialog, const char* formName, const QString& title)
{
    dialog->setObjectName(QString::fromLatin1(formName));
    dialog->setWindowTitle(title);
    dialog->setWindowIcon(QIcon(QStringLiteral(":/application.png")));

    auto* layout = new QVBoxLayout(dialog);
    auto* grid = new QGridLayout;
    parentLabel = new QLabel(QDialog::tr("Parent geography:"));
    geoComboBox = new QComboBox;
    geoComboBox->setObjectName(QStringLiteral("geoComboBox"));
    auto* nameLabel = new QLabel(QDialog::tr("New geography name:"));
    nameLabel->setObjectName(QStringLiteral("textLabel2"));
    geoNameLineEdit = new QLineEdit;
    geoNameLineEdit->setObjectName(QStringLiteral("geoNameLineEdit"));
    grid->addWidget(parentLabel, 0, 0);
    grid->addWidget(geoComboBox, 0, 1);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(geoNameLineEdit, 1, 1);
    layout->addLayout(grid);

    includeDatasetsCheckBox = new QCheckBox(QDialog::tr("Include parent geography's data sets"));
    includeDatasetsCheckBox->setObjectName(QStringLiteral("includeDatasetsCheckBox"));
    includeDatasetsCheckBox->setChecked(true);
    layout->addWidget(includeDatasetsCheckBox);

    // The row is added last so that it stands below the grid and the check box; its buttons are
    // kept for the dialog to connect or disable.
    const DialogButtonRow buttons = AcceptRejectRow(dialog, layout);
    helpButton = buttons.help;
    OKButton = buttons.ok;
    cancelButton = buttons.cancel;
}

// Static, so a dialog with other rows can have the same button row without building the whole
// form. Help is left unconnected here.
DialogButtonRow DerivedGeographyForm::AcceptRejectRow(QDialog* dialog, QBoxLayout* layout)
{
    DialogButtonRow buttons(layout, QDialog::tr("OK"));
    buttons.ok->setObjectName(QStringLiteral("OKButton"));
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

void DerivedGeographyForm::FillName(const QString& name)
{
    // setText emits textChanged at once, and a slot of the dialog may set nameEdited in answer.
    // Restoring the earlier value undoes that: false stays false after a proposal, and true stays
    // true. The text is replaced in both cases.
    const bool edited = nameEdited;
    geoNameLineEdit->setText(name);
    nameEdited = edited;
}

QString DerivedGeographyForm::GeographyName() const { return geoNameLineEdit->text(); }

bool DerivedGeographyForm::IncludeDatasets() const { return includeDatasetsCheckBox->isChecked(); }
