#pragma once
// Small pieces of the definition dialogs' forms.

#include "DialogButtonRow.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace DialogForm {

template <class Widget>
Widget* Named(Widget* widget, const char* objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

// "Help" at the left end, then "OK" (the default button) and "Cancel", which rejects; neither Help
// nor Cancel takes Enter. OK's and Help's handling are the dialog's.
struct Buttons
{
    QPushButton* help;
    QPushButton* ok;
};

inline Buttons AddButtonRow(QDialog* dialog, QBoxLayout* layout)
{
    const DialogButtonRow row(layout, { { DialogButtonRow::Help, QDialog::tr("Help"), "HelpButton" } },
                              { { DialogButtonRow::Accept, QDialog::tr("OK"), "OKButton" },
                                { DialogButtonRow::Reject, QDialog::tr("Cancel"), "CancelButton" } },
                              dialog);
    QObject::connect(row.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return { row.help, row.ok };
}

} // namespace DialogForm
