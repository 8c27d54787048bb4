#pragma once
// Drives a dialog's widgets as a user would: finds them by their object names, picks combo-box
// entries with the keyboard and clicks buttons where a user can, so that the dialog hears the same
// signals as from a real choice.

#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace DialogDriving {

template <class Widget>
Widget* Child(QWidget* dialog, const char* name)
{
    auto* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The texts of a combo box's entries, in order.
inline QStringList Entries(const QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// Picks the entry with the text in a combo box with the keyboard. The entry is looked for again
// after each key: a choice may take entries out of the list (a "<specify>" entry above the first).
inline void Choose(QComboBox* combo, const QString& text)
{
    ASSERT_GE(combo->findText(text), 0) << qPrintable(text);
    combo->setFocus();
    for (int keys = 2 * combo->count(); keys > 0 && combo->currentText() != text; --keys) {
        const int target = combo->findText(text);
        ASSERT_GE(target, 0) << qPrintable(text);
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    ASSERT_EQ(combo->currentText(), text);
}

// Clicks a radio button or check box on its indicator: a button that its layout stretches wider
// than its text takes no click beyond the text.
inline void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Replaces a spin box's value by typing it.
inline void SetSpinBox(QSpinBox* box, int value)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
}

} // namespace DialogDriving
