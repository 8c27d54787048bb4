#pragma once
// Drives a dialog's widgets as a user would: finds them by their object names and picks combo-box
// entries with the keyboard, so that the dialog hears the same signals as from a real choice.

#include <QComboBox>
#include <QString>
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

// Picks the entry with the text in a combo box with the keyboard.
inline void Choose(QComboBox* combo, const QString& text)
{
    const int target = combo->findText(text);
    ASSERT_GE(target, 0) << qPrintable(text);
    combo->setFocus();
    while (combo->currentIndex() != target)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

} // namespace DialogDriving
