/*
 * Creates the named buttons, number fields and spin boxes of the plot dialogs, and the button row
 * that is put together from them. The widgets are made without a parent and get one when they are
 * placed in a dialog's layout.
 */
#include "graphproperties/PlotDialogForm.h"

#include "decimalValidator.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace PlotDialogForm {

QPushButton* Button(const QString& text, const char* name, const char* shortcut)
{
    auto* button = Named(new QPushButton(text), name);
    if (shortcut)
        button->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    // An auto-default button takes the Enter key while it has the focus.
    button->setAutoDefault(true);
    return button;
}

QLineEdit* NumberEdit(const char* name)
{
    auto* edit = Named(new QLineEdit, name);
    // The infinite limits leave the range open; the edit is passed as parent so that the validator
    // goes with it.
    edit->setValidator(new decimalValidator(-HUGE_VAL, HUGE_VAL, 15, edit));
    return edit;
}

QSpinBox* SpinBox(const char* name, int minimum, int step)
{
    auto* box = Named(new QSpinBox, name);
    box->setRange(minimum, 99);
    box->setSingleStep(step);
    return box;
}

Buttons AddButtonRow(QBoxLayout* layout, bool withHelp)
{
    // The help pointer stays null unless withHelp is true, so a caller that passes false must not
    // use it.
    Buttons buttons;
    auto* row = new QHBoxLayout;
    if (withHelp) {
        buttons.help = Button(QStringLiteral("&Help"), "helpButton", "Alt+H");
        row->addWidget(buttons.help);
    }
    buttons.apply = Button(QStringLiteral("Preview"), "applyButton", "Alt+A");
    buttons.ok = Button(QStringLiteral("&OK"), "OKButton", "Alt+O");
    buttons.ok->setDefault(true);
    buttons.cancel = Button(QStringLiteral("&Cancel"), "cancelButton", "Alt+C");
    row->addStretch();
    row->addWidget(buttons.apply);
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    layout->addLayout(row);
    return buttons;
}

} // namespace PlotDialogForm
