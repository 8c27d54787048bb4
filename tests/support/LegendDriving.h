#pragma once
// A user's hand on a legend tree: right-click menus, check boxes, and the drag events that a drop
// target receives.

#include "TreeTexts.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace LegendDriving {

// The texts of the rows under the parent, and of the top-level rows.
inline QStringList Texts(const QTreeWidgetItem* parent)
{
    QStringList texts;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

inline QStringList TopTexts(const QTreeWidget* tree) { return TopLevelTexts(tree); }

// The first row under the parent with the text, or null.
inline QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

inline QPoint Centre(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    return tree->visualItemRect(item).center();
}

// Opens the row's context menu with a right click (on empty space for none) and returns its
// entries: texts in order, "-" for a separator, a disabled entry with a trailing "~". The chosen
// entry, when given, is then clicked as the user would.
inline QStringList Menu(QTreeWidget* tree, QTreeWidgetItem* item, const QString& choose = QString())
{
    QStringList entries;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000))
            return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            entries << (action->isSeparator()
                            ? QStringLiteral("-")
                            : action->text() + (action->isEnabled() ? QString() : QStringLiteral("~")));
            if (!choose.isEmpty() && action->text() == choose)
                chosen = action;
        }
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
        // A disabled entry leaves the menu open, as it would for the user, who then closes it.
        if (QApplication::activePopupWidget() == menu)
            menu->close();
    });
    const QPoint at = item ? Centre(tree, item) : QPoint(5, tree->viewport()->height() - 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    QCoreApplication::processEvents();
    return entries;
}

// A click on the row's check box.
inline void ClickCheckBox(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// Presses on the row, moves the mouse past the drag distance and releases it.
inline void PressAndMove(QTreeWidget* tree, QTreeWidgetItem* row)
{
    const QPoint start = Centre(tree, row);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    const QPoint end = start + QPoint(QApplication::startDragDistance() + 1, 0);
    QMouseEvent move(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, end);
}

struct DropOutcome
{
    bool enterAccepted = false;
    bool moveAccepted = false;
    bool dropAccepted = false;
};

// The events a drop target receives for data dragged onto the row (below the rows for none).
inline DropOutcome Deliver(QTreeWidget* target, QTreeWidgetItem* onto, const QMimeData* data,
                           Qt::DropAction action = Qt::MoveAction)
{
    DropOutcome outcome;
    const QPoint at = onto ? Centre(target, onto) : QPoint(20, target->viewport()->height() - 5);
    QDragEnterEvent enter(at, action, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &enter);
    outcome.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at, action, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &move);
    outcome.moveAccepted = move.isAccepted();
    QDropEvent drop(at, action, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &drop);
    outcome.dropAccepted = drop.isAccepted();
    return outcome;
}

} // namespace LegendDriving
