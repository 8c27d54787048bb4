#pragma once
// The keys a keyboard sends besides those that type, pressed in a date or time field after the user
// has typed into it: modifiers alone and with a key, help, the menu key, a dead key, text an input
// method commits and a word of capitals typed and taken back. None of them may end the program or
// change what was typed; editing then ends (Return, or Shift+Tab itself) and the field holds the
// typed value.

#include "RolloverDateTimeEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace DateFieldKeys {

struct Keys
{
    const char* what;
    std::function<void(QWidget* field, const QString& typed)> press;
    bool endsEditing;
};

// A key alone, without text, as a keyboard sends modifiers, function keys and dead keys.
inline void Bare(QWidget* field, Qt::Key key)
{
    QTest::sendKeyEvent(QTest::Click, field, key, QString(), Qt::NoModifier);
}

// A capital with Shift held, which sends the Shift key first, as a keyboard does.
inline void Capital(QWidget* field, char letter) { QTest::keyClick(field, letter, Qt::ShiftModifier); }

// Text committed by an input method to the widget with the keyboard focus.
inline void CommitText(const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "nothing has the keyboard";
    QCoreApplication::sendEvent(focus, &event);
}

inline const std::vector<Keys>& Table()
{
    static const std::vector<Keys> keys {
        { "Shift", [](QWidget* f, const QString&) { Bare(f, Qt::Key_Shift); }, false },
        { "Shift+Tab", [](QWidget* f, const QString&) { QTest::keyClick(f, Qt::Key_Backtab, Qt::ShiftModifier); },
          true },
        { "Ctrl", [](QWidget* f, const QString&) { Bare(f, Qt::Key_Control); }, false },
        { "Ctrl+C", [](QWidget* f, const QString&) { QTest::keyClick(f, Qt::Key_C, Qt::ControlModifier); }, false },
        { "Ctrl+A", [](QWidget* f, const QString&) { QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier); }, false },
        { "Alt", [](QWidget* f, const QString&) { Bare(f, Qt::Key_Alt); }, false },
        { "AltGr", [](QWidget* f, const QString&) { Bare(f, Qt::Key_AltGr); }, false },
        { "the logo key", [](QWidget* f, const QString&) { Bare(f, Qt::Key_Meta); }, false },
        { "F1", [](QWidget* f, const QString&) { Bare(f, Qt::Key_F1); }, false },
        { "the menu key", [](QWidget* f, const QString&) { Bare(f, Qt::Key_Menu); }, false },
        { "a dead key", [](QWidget* f, const QString&) { Bare(f, Qt::Key_Dead_Acute); }, false },
        { "a two-capital word, taken back",
          [](QWidget* f, const QString&) {
        Capital(f, 'Q');
        Capital(f, 'V');
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClick(f, Qt::Key_Backspace);
         },
          false },
        { "the last character again from an input method, then Shift",
          [](QWidget* f, const QString& typed) {
        QTest::keyClick(f, Qt::Key_Backspace);
        CommitText(typed.right(1));
        Bare(f, Qt::Key_Shift);
         },
          false },
        { "the whole text again from an input method once taken, then Shift",
          [](QWidget* f, const QString& typed) {
        QTest::keyClick(f, Qt::Key_Return);
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        CommitText(typed);
        Bare(f, Qt::Key_Shift);
         },
          false },
        };
    return keys;
}

// Which of the two texts PressEach leaves the field holding.
inline int Held() { return int((Table().size() - 1) % 2); }

// Every entry of the table once, each over a text typed in place of the field's whole text, the
// two texts (in the field's display format) in turn, so that each entry changes the value; taken
// is told after each which of the two the field now holds, to check what the window made of it.
// The field holds neither text at the start.
inline void PressEach(RolloverDateTimeEdit* field, const QString (&typed)[2], const std::function<void(int)>& taken)
{
    ASSERT_TRUE(field);
    QLineEdit* line = field->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    ASSERT_NE(line->text(), typed[0]);
    const QPointer<RolloverDateTimeEdit> alive(field);
    int which = 0;
    for (const Keys& keys : Table()) {
        SCOPED_TRACE(keys.what);
        const QString& text = typed[which];
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 2000))
            << "the field did not take the keyboard";
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        ASSERT_EQ(line->text(), text);
        keys.press(field, text);
        ASSERT_TRUE(alive) << "the field is gone";
        if (!keys.endsEditing) {
            EXPECT_EQ(line->text(), text) << "the keys changed the typed text";
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            EXPECT_FALSE(field->hasFocus()) << "the keys did not leave the field";
        }
        EXPECT_EQ(line->text(), text) << "the typed value was not taken";
        EXPECT_EQ(field->text(), text);
        if (taken)
            taken(which);
        which = 1 - which;
    }
}

// Both dates of a time-stamp dialog's dates page walked with PressEach, then OK clicked.
inline void PressEachInStamp(QWidget* dialog, const QString (&starts)[2], const QString (&ends)[2])
{
    PressEach(dialog->findChild<RolloverDateTimeEdit*>(QStringLiteral("mStartDateEdit")), starts, {});
    PressEach(dialog->findChild<RolloverDateTimeEdit*>(QStringLiteral("mEndDateEdit")), ends, {});
    if (dialog->isVisible())
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("OKbutton")), Qt::LeftButton);
}

} // namespace DateFieldKeys
