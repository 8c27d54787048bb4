#pragma once
// Small pieces of the definition dialogs' forms.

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

// "Help" at the left end, then "OK" (the default button) and "Cancel", which rejects; OK's and
// Help's handling are the dialog's.
struct Buttons
{
    QPushButton* help;
    QPushButton* ok;
};

inline Buttons AddButtonRow(QDialog* dialog, QBoxLayout* layout)
{
    auto* row = new QHBoxLayout();
    auto* help = Named(new QPushButton(QDialog::tr("Help"), dialog), "HelpButton");
    help->setAutoDefault(false);
    row->addWidget(help);
    row->addStretch();
    auto* ok = Named(new QPushButton(QDialog::tr("OK"), dialog), "OKButton");
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton(QDialog::tr("Cancel"), dialog), "CancelButton");
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return { help, ok };
}

} // namespace DialogForm
