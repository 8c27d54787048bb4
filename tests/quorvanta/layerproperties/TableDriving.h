#pragma once
// Drives the colouring tables as a user would: clicks and Ctrl-clicks on cells, typing into a
// cell's editor, and the context menu opened with the mouse, whose entries are read and one of
// them clicked.

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace TableDriving {

inline QPoint CellCentre(QTableWidget* table, int row, int column)
{
    return table->visualItemRect(table->item(row, column)).center();
}

inline void Click(QTableWidget* table, int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    table->scrollToItem(table->item(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, CellCentre(table, row, column));
}

inline void DoubleClick(QTableWidget* table, int row, int column)
{
    table->scrollToItem(table->item(row, column));
    const QPoint at = CellCentre(table, row, column);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

// Replaces the text of the cell's editor (opened by a click or a double click) and presses Enter.
inline void Type(QTableWidget* table, const QString& text)
{
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != table) << "no editor open";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's data from the event loop.
    QApplication::processEvents();
}

// Opens the context menu with the right mouse button at the cell and clicks the entry with the
// text (none: the menu is closed with Escape). Gives the entries that were offered; empty when no
// menu appeared.
inline QStringList ContextMenu(QTableWidget* table, int row, int column, const QString& choose = QString())
{
    QStringList offered;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer.stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == choose)
                chosen = action;
        }
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        else
            QTest::keyClick(menu, Qt::Key_Escape);
    });
    timer.start(10);
    const QPoint at = CellCentre(table, row, column);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &event);
    QApplication::processEvents();
    return offered;
}

// Whether some pixel of the cell, as the table shows it, has the colour.
inline bool CellShows(QTableWidget* table, int row, int column, const QColor& color)
{
    table->scrollToItem(table->item(row, column));
    const QImage image = table->viewport()->grab().toImage();
    const QRect cell = table->visualItemRect(table->item(row, column));
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= 1 && std::abs(c.green() - color.green()) <= 1
                && std::abs(c.blue() - color.blue()) <= 1)
                return true;
        }
    return false;
}

} // namespace TableDriving
