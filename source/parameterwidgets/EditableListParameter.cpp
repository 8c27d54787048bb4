/*
 * Shows a list of named entries, each with an integer id in its user data, and lets the user ask
 * for entries to be created, modified or deleted. The buttons, the double click and the context
 * menu only emit signals; the list changes when the owner answers with addItem, renameItem or
 * removeItem. Each change of the current row is announced through currentRowChangedSlot. The
 * chosen id is the method value, while saving and presets work with the row.
 */
#include "EditableListParameter.h"

#include "ParameterText.h"
#include "velt_error.h"

#include <QBoxLayout>
#include <QDomElement>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

EditableListParameter::EditableListParameter(QWidget* parent) : CustomMethodParameter(parent)
{
    mType = 14;
    mRowLayout = new QVBoxLayout(this);
    mRowLayout->setContentsMargins(3, 3, 3, 3);
    mRowLayout->setSpacing(3);
    mNameLabel = new QLabel(this);
    mRowLayout->addWidget(mNameLabel);
    auto* row = new QHBoxLayout;
    mRowLayout->addLayout(row);
    mList = new QListWidget(this);
    mList->setContextMenuPolicy(Qt::CustomContextMenu);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    row->addWidget(mList);
    auto* buttons = new QVBoxLayout;
    row->addLayout(buttons);
    buttons->addStretch();
    mCreate = new QPushButton(QStringLiteral("Create"), this);
    mModify = new QPushButton(QStringLiteral("Modify"), this);
    mDelete = new QPushButton(QStringLiteral("Delete"), this);
    for (QPushButton* button : { mCreate, mModify, mDelete })
        buttons->addWidget(button);
    // The list starts empty, so there is nothing to modify or delete yet.
    mModify->setEnabled(false);
    mDelete->setEnabled(false);
    connect(mCreate, &QPushButton::clicked, this, &EditableListParameter::newListItem);
    connect(mModify, &QPushButton::clicked, this, &EditableListParameter::modifyCurrentItem);
    connect(mDelete, &QPushButton::clicked, this, &EditableListParameter::deleteCurrentItem);
    connect(mList, &QListWidget::customContextMenuRequested, this, &EditableListParameter::customContextMenuRequested);
    connect(mList, &QListWidget::itemDoubleClicked, this, &EditableListParameter::listWidgetDoubleClicked);
    connect(mList, &QListWidget::currentRowChanged, this, &EditableListParameter::currentRowChangedSlot);
    setParName(QStringLiteral("Model"));
}

// Texts and ids are matched by position, so both lists must have the same length. The first entry
// becomes current only after the ids are stored, because currentRowChangedSlot reads the id from
// the row.
void EditableListParameter::setItems(const QStringList& items, const QList<int>& ids)
{
    VELT_ASSERT(items.size() == ids.size());
    mList->clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QListWidgetItem(items[i], mList);
        item->setData(Qt::UserRole, ids[i]);
    }
    if (!items.isEmpty())
        mList->setCurrentRow(0);
    mModify->setEnabled(!items.isEmpty());
    mDelete->setEnabled(!items.isEmpty());
}

// An id that is not in the list leaves the current entry alone; with duplicates the first match
// wins.
void EditableListParameter::setCurrentId(int id)
{
    for (int row = 0; row < mList->count(); ++row)
        if (mList->item(row)->data(Qt::UserRole).toInt() == id) {
            mList->setCurrentRow(row);
            return;
        }
}

// Returns -1 when no entry is current.
int EditableListParameter::getCurrentId() const
{
    const QListWidgetItem* item = mList->currentItem();
    return mList->currentRow() < 0 || !item ? -1 : item->data(Qt::UserRole).toInt();
}

void EditableListParameter::addItem(const QString& text, int id)
{
    auto* item = new QListWidgetItem(text, mList);
    item->setData(Qt::UserRole, id);
    // Only the first entry of an empty list is made current; later additions leave the user's
    // choice alone. The id is already stored at this point, so the announcement carries it.
    if (mList->count() == 1)
        mList->setCurrentRow(0);
    mModify->setEnabled(true);
    mDelete->setEnabled(true);
}

// takeItem hands the entry over to the caller, which is why it is deleted here. An unknown id
// removes nothing.
void EditableListParameter::removeItem(int id)
{
    for (int row = 0; row < mList->count(); ++row)
        if (mList->item(row)->data(Qt::UserRole).toInt() == id) {
            // Through the list's own change of the current entry, so that the new one is reported.
            delete mList->takeItem(row);
            // Leaves the loop but not the method, since the buttons must still be switched off
            // when the last entry has gone.
            break;
        }
    mModify->setEnabled(mList->count() > 0);
    mDelete->setEnabled(mList->count() > 0);
}

void EditableListParameter::renameItem(int id, const QString& text)
{
    for (int row = 0; row < mList->count(); ++row)
        if (mList->item(row)->data(Qt::UserRole).toInt() == id) {
            mList->item(row)->setText(text);
            return;
        }
}

// The preset number is a row, not an id: 0 selects the first entry whatever its id. A row outside
// the list is ignored.
void EditableListParameter::applyPreset(const MethodParameter& preset)
{
    const int row = int(preset.integer);
    if (row >= 0 && row < mList->count())
        mList->setCurrentRow(row);
}

// Row -1 means that no entry is current and is passed on as id -1. Listeners of parameterChanged
// run before those of currentIdChanged.
void EditableListParameter::currentRowChangedSlot(int row)
{
    emit parameterChanged(this);
    emit currentIdChanged(row < 0 ? -1 : mList->item(row)->data(Qt::UserRole).toInt());
}

void EditableListParameter::newListItemSlot() { emit newListItem(); }

void EditableListParameter::modifyCurrentItem()
{
    if (mList->currentRow() >= 0)
        emit modifyListItem(mList->currentItem()->data(Qt::UserRole).toInt());
}

// Only asks for the deletion; the entry stays until removeItem is called with its id.
void EditableListParameter::deleteCurrentItem()
{
    if (mList->currentRow() >= 0)
        emit deleteListItem(mList->currentItem()->data(Qt::UserRole).toInt());
}

void EditableListParameter::listWidgetDoubleClicked(QListWidgetItem*) { modifyCurrentItem(); }

// Builds the menu without showing it; the caller has to delete it. With the name "Model" the
// entries read "New model", "Modify model" and "Delete model", the last two only when the point
// lies on an entry.
QMenu* EditableListParameter::contextMenu(const QPoint& point)
{
    const bool overItem = mList->itemAt(point) != nullptr;
    QString noun = getParName();
    // An empty name has no first character to change.
    if (!noun.isEmpty())
        noun[0] = noun[0].toLower();
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("New ") + noun, this, &EditableListParameter::newListItemSlot);
    if (overItem) {
        menu->addAction(QStringLiteral("Modify ") + noun, this, &EditableListParameter::modifyCurrentItem);
        menu->addAction(QStringLiteral("Delete ") + noun, this, &EditableListParameter::deleteCurrentItem);
    }
    return menu;
}

void EditableListParameter::customContextMenuRequested(const QPoint& point)
{
    QMenu* menu = contextMenu(point);
    // The point is in viewport coordinates, while exec needs global ones. It blocks until the menu
    // closes, so the menu can be deleted right after.
    menu->exec(mList->viewport()->mapToGlobal(point));
    delete menu;
}

void EditableListParameter::saveValue(QDomElement& element)
{
    // Without a current entry this writes -1, which restoreValue rejects.
    element.setAttribute(QStringLiteral("row"), mList->currentRow());
}

bool EditableListParameter::restoreValue(const QDomElement& element)
{
    // Text that is not a number converts to 0 and so selects the first row, if there is one.
    const int row = element.attribute(QStringLiteral("row")).toInt();
    if (row < 0 || row >= mList->count())
        return false;
    mList->setCurrentRow(row);
    // Selecting the row that is already current triggers no signal from the list, so the restore
    // is announced here as well.
    emit parameterChanged(this);
    return true;
}

MethodParameter EditableListParameter::getMethodParameter()
{
    // A hidden parameter may have no entry; its value is then none rather than an error.
    return integerValue(mList->currentRow() < 0 ? -1 : mList->currentItem()->data(Qt::UserRole).toInt());
}

QString EditableListParameter::getValueString()
{
    return mList->currentRow() < 0 ? ParameterText::Unspecified() : mList->currentItem()->text();
}

bool EditableListParameter::isValid() { return mList->currentRow() >= 0; }

// Disables the controls instead of hiding them. Modify and Delete also need an entry to act on, so
// they stay off for an empty list.
void EditableListParameter::setParameterVisible(bool visible)
{
    mList->setEnabled(visible);
    mCreate->setEnabled(visible);
    mModify->setEnabled(visible && mList->count() > 0);
    mDelete->setEnabled(visible && mList->count() > 0);
}
