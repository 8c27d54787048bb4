/*
 * Builds a row of push buttons with one group at the left edge and one at the right, and appends
 * it to a given layout. Buttons are created in list order, and those with a known role can also be
 * reached through their own pointers.
 */
#include "DialogButtonRow.h"

#include <QHBoxLayout>
#include <QPushButton>

DialogButtonRow::DialogButtonRow(QBoxLayout* layout, const QString& okText, const QString& cancelText)
    : DialogButtonRow(layout, { { Help, QPushButton::tr("Help"), "helpButton" } },
                      { { Accept, okText, "okButton" }, { Reject, cancelText, "cancelButton" } })
{
}

DialogButtonRow::DialogButtonRow(QBoxLayout* layout, std::initializer_list<Button> left,
                                 std::initializer_list<Button> right, QWidget* owner)
    : row(new QHBoxLayout)
{
    for (const Button& button : left)
        Add(button, owner);
    // The stretch between the two loops is what pushes the second group to the right.
    row->addStretch();
    for (const Button& button : right)
        Add(button, owner);
    layout->addLayout(row);
}

void DialogButtonRow::Add(const Button& button, QWidget* owner)
{
    auto* push = new QPushButton(button.text, owner);
    if (button.objectName)
        push->setObjectName(QString::fromLatin1(button.objectName));
    // Stays null for Action, whose buttons are reachable only through the list of buttons.
    QPushButton** slot = nullptr;
    switch (button.role) {
    case Help:
        slot = &help;
        // Tabbing onto Help or Cancel leaves Enter to the accepting button.
        push->setAutoDefault(false);
        break;
    case Accept:
        slot = &ok;
        push->setDefault(true);
        break;
    case Reject:
        slot = &cancel;
        push->setAutoDefault(false);
        break;
    case Action: break;
    }
    // The first button of a role keeps the pointer; a second Accept button would still be shown
    // and listed.
    if (slot && !*slot)
        *slot = push;
    row->addWidget(push);
    buttons.append(push);
}
