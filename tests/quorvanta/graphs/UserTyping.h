#pragma once
// Replaces a field's text as a user does: everything selected and deleted, then the new text typed.

#include <QString>
#include <QTest>
#include <QWidget>

inline void Retype(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}
