/*
 * Builds a dialog that offers a list of values and a name field, for moving some values of a group
 * into a new one. OK and Cancel only end it through accept() and reject(); the selection and the
 * name are neither checked nor applied here.
 */
#include "layerproperties/SplitCategoryDlg.h"

#include "DialogButtonRow.h"
#include "base/HelpPages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SplitCategoryDlg::SplitCategoryDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("SplitCategoryDlgBase"));
    setWindowTitle(tr("Split group"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(314, 252);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* first = new QLabel(tr("Select values to place in a new group:"), this);
    first->setObjectName(QStringLiteral("textLabel1"));
    layout->addWidget(first);
    mItemList = new QListWidget(this);
    mItemList->setObjectName(QStringLiteral("mItemList"));
    // Several values can be picked at once, as a new group may take more than one.
    mItemList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mItemList->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(mItemList);
    auto* nameRow = new QHBoxLayout;
    auto* second = new QLabel(tr("New group name:"), this);
    second->setObjectName(QStringLiteral("textLabel2"));
    nameRow->addWidget(second);
    mGroupName = new QLineEdit(this);
    mGroupName->setObjectName(QStringLiteral("mGroupName"));
    nameRow->addWidget(mGroupName);
    layout->addLayout(nameRow);
    layout->addStretch();
    const DialogButtonRow buttons(layout);
    buttons.ok->setObjectName(QStringLiteral("OKButton"));
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come last: it pairs slots such as on_helpButton_clicked() with child widgets by
    // object name, so the children must already exist and be named.
    QMetaObject::connectSlotsByName(this);
}

void SplitCategoryDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/map/prop/Group_or_Split.htm", this);
}
