/*
 * Creates the three buttons and adds them as a row to the end of the caller's layout, leaving
 * their signals for the caller to connect.
 */
#include "base/DialogButtonRow.h"

#include <QHBoxLayout>
#include <QPushButton>

DialogButtonRow::DialogButtonRow(QBoxLayout* layout, const QString& okText, const QString& cancelText)
    : help(new QPushButton(QPushButton::tr("Help"))), ok(new QPushButton(okText)), cancel(new QPushButton(cancelText))
{
    help->setObjectName(QStringLiteral("helpButton"));
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* row = new QHBoxLayout;
    row->addWidget(help);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    // The layout takes over the row, and its widget becomes the buttons' parent.
    layout->addLayout(row);
}
