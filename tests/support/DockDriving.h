#pragma once
// The program's trees (the Data view and the pages of the weight-set and variogram-model dock) as
// the user works them: an entry found by its text, double clicked, or right clicked for an entry of
// the menu that opens; the tree read back as indented lines; and the variogram model dialog that a
// command opens, handed over once it has computed what it shows on opening.

#include "variogram/VariogramModelDlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace DockDriving {

// The first entry with the text, at any depth; null when there is none.
inline QTreeWidgetItem* Item(const QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Where the entry shows, scrolled into sight and its branch open.
inline QPoint At(QTreeWidget* tree, QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree->scrollToItem(item);
    return tree->visualItemRect(item).center();
}

// The shown entries, one line each, indented by depth.
inline QStringList Lines(const QTreeWidget* tree)
{
    QStringList lines;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        if (item->isHidden())
            return;
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

inline void DoubleClick(QTreeWidget* tree, const QString& entry)
{
    QTreeWidgetItem* target = Item(tree, entry);
    ASSERT_TRUE(target) << entry.toStdString();
    const QPoint at = At(tree, target);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// A right click at the place, then a click on the item of the menu that opens, which must offer it
// enabled; where names the place in a failure.
inline void ChooseInContextMenu(QWidget* surface, const QPoint& at, const QString& command, const QString& where)
{
    bool clicked = false;
    QStringList offered;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || clicked)
            return;
        clicked = true;
        QAction* wanted = nullptr;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == command && action->isEnabled())
                wanted = action;
        }
        if (!wanted) {
            menu->close();
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(wanted).center());
    });
    user.start(10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, surface->mapToGlobal(at));
    QApplication::sendEvent(surface, &event);
    EXPECT_TRUE(clicked) << "no menu on " << where.toStdString();
    EXPECT_TRUE(offered.contains(command)) << qPrintable(offered.join(QLatin1Char('|')));
}

// A click on the entry, then the item of its menu.
inline void ChooseInMenu(QTreeWidget* tree, const QString& entry, const QString& command)
{
    QTreeWidgetItem* target = Item(tree, entry);
    ASSERT_TRUE(target) << entry.toStdString();
    const QPoint at = At(tree, target);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    ChooseInContextMenu(tree->viewport(), at, command, entry);
}

// The text typed over the proposal of an input dialog (a name asked for), confirmed with Enter.
inline void TypeIntoInputDialog(QWidget* modal, const QString& text)
{
    auto* input = qobject_cast<QInputDialog*>(modal);
    QLineEdit* field = input ? input->findChild<QLineEdit*>() : nullptr;
    if (!field) {
        ADD_FAILURE() << "not an input dialog: " << modal->metaObject()->className();
        modal->close();
        return;
    }
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Enter);
}

// Runs the command, which must open one variogram model dialog; drive gets it once the dialog has
// finished what it computes on opening.
inline void DriveModelDialog(const char* what, const std::function<void()>& command,
                             const std::function<void(VariogramModelDlg&)>& drive)
{
    int driven = 0;
    bool driving = false;
    QPointer<VariogramModelDlg> last;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<VariogramModelDlg*>(QApplication::activeModalWidget());
        if (!dialog || dialog == last || driving || dialog->mStopProgressButton->isEnabled())
            return;
        last = dialog;
        driving = true;
        ++driven;
        drive(*dialog);
        driving = false;
    });
    user.start(20);
    command();
    EXPECT_EQ(driven, 1) << what;
}

} // namespace DockDriving
