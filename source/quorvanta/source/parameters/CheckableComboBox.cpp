/*
 * Keeps a check state for each combo box entry in mSelected, which runs parallel to the items by
 * index, and shows it through the item's icon. State changes go through setChecked, which updates
 * list and icon together. Picking an entry toggles it and emits checkStateChanged, whereas
 * setChecked and uncheckAll called from code emit nothing.
 */
#include "CheckableComboBox.h"

#include "velt_error.h"

#include <QIcon>

CheckableComboBox::CheckableComboBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("CheckableComboBox"));
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &CheckableComboBox::activated);
}

void CheckableComboBox::addCheckableItem(const QString& text, bool checked, const QVariant& data)
{
    addItem(text, data);
    // The state must be appended before showState, which reads mSelected at the new item's index.
    mSelected.append(checked);
    showState(count() - 1);
}

void CheckableComboBox::showState(int index)
{
    static const QIcon checkedIcon(QStringLiteral(":/checkboxes/checked.PNG"));
    static const QIcon uncheckedIcon(QStringLiteral(":/checkboxes/unchecked.PNG"));
    setItemIcon(index, mSelected[index] ? checkedIcon : uncheckedIcon);
}

void CheckableComboBox::setChecked(int index, bool state)
{
    VELT_ASSERT(index < mSelected.size());
    mSelected[index] = state;
    showState(index);
}

void CheckableComboBox::uncheckAll()
{
    for (int i = 0; i < mSelected.size(); ++i)
        setChecked(i, false);
}

// An index out of range, such as -1 for no current item, counts as unchecked.
bool CheckableComboBox::isChecked(int index) const { return index >= 0 && index < mSelected.size() && mSelected[index]; }

QList<int> CheckableComboBox::checkedIndexes() const
{
    QList<int> indexes;
    for (int i = 0; i < mSelected.size(); ++i)
        if (mSelected[i])
            indexes.append(i);
    return indexes;
}

QStringList CheckableComboBox::checkedItems() const
{
    QStringList texts;
    for (int i : checkedIndexes())
        texts.append(itemText(i));
    return texts;
}

void CheckableComboBox::clearItems()
{
    clear();
    mSelected.clear();
}

void CheckableComboBox::activated(int index)
{
    VELT_ASSERT(index < mSelected.size());
    setChecked(index, !mSelected[index]);
    // Choosing an entry closes the popup, so it is reopened to let several entries be toggled in a
    // row.
    showPopup();
    emit checkStateChanged(index, mSelected[index]);
}
