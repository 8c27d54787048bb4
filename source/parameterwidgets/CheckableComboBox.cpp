/*
 * Turns a combo box into a list of check boxes whose closed field shows the checked texts joined
 * by commas. The check states live in mSelected, which runs parallel to the items, so items must
 * be added with addCheckableItem and removed with clearItems. Clicking an entry flips its state,
 * reopens the popup and then emits checkStateChanged; setChecked changes a state without that
 * signal.
 */
#include "CheckableComboBox.h"

#include "velt_error.h"

#include <QIcon>
#include <QScopedValueRollback>
#include <QStylePainter>

CheckableComboBox::CheckableComboBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("CheckableComboBox"));
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &CheckableComboBox::activated);
}

void CheckableComboBox::addCheckableItem(const QString& text, bool checked, const QVariant& data)
{
    addItem(text, data);
    mSelected.append(checked);
    // The state has to be in mSelected first, because showState reads it to choose the icon.
    showState(count() - 1);
}

void CheckableComboBox::showState(int index)
{
    static const QIcon checkedIcon(QStringLiteral(":/checkboxes/checked.PNG"));
    static const QIcon uncheckedIcon(QStringLiteral(":/checkboxes/unchecked.PNG"));
    setItemIcon(index, mSelected[index] ? checkedIcon : uncheckedIcon);
}

// The index must name an existing item, whereas isChecked answers false for one out of range.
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

bool CheckableComboBox::isChecked(int index) const
{
    return index >= 0 && index < mSelected.size() && mSelected[index];
}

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

QString CheckableComboBox::shownText() const { return checkedItems().join(QStringLiteral(", ")); }

void CheckableComboBox::showPopup()
{
    // A reopening from activated must not replace the entry remembered when the user first opened
    // the list.
    if (!mReopening)
        mOpenedAt = currentIndex();
    QComboBox::showPopup();
}

void CheckableComboBox::activated(int index)
{
    VELT_ASSERT(index < mSelected.size());
    setChecked(index, !mSelected[index]);
    // The click made the toggled entry current; this puts back the one that was current before.
    if (mOpenedAt >= 0 && mOpenedAt < count())
        setCurrentIndex(mOpenedAt);
    {
        const QScopedValueRollback<bool> reopening(mReopening, true);
        showPopup();
    }
    emit checkStateChanged(index, mSelected[index]);
}

void CheckableComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Without this the check icon of the current item would be drawn beside the joined text.
    option.currentIcon = QIcon();
    option.currentText = fontMetrics().elidedText(shownText(), Qt::ElideRight, field.width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
