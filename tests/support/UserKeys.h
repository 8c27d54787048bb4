#pragma once
// The keys a user presses in a form: the next entry of a list, and a field's text replaced and
// confirmed with Return.

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace UserKeys {

inline void Next(QComboBox* combo)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
}

inline void Type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace UserKeys
