#pragma once
// What a user sees of a table window and how the project tree is driven to open one: the header
// and first rows read in the grabbed grid and compared with ogrinfo's reading of the shapefile,
// Ctrl+A and Ctrl+C typed where the keyboard is, an entry of an item's context menu clicked, and a
// row dragged onto another.

#include "GridReading.h"
#include "dataview/MDataView.h"
#include "tables/MAbstractNumTable.h"
#include "tables/MAbstractTable.h"
#include "tables/MAbstractTableView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace TableWindowChecks {

using Features = QList<QMap<QString, QString>>;

// The grid's text of a field as ogrinfo prints it: integers as they are, decimals with the six
// significant digits an item view shows.
inline QString GridText(const QString& ogrinfoValue)
{
    bool integer = false;
    const qlonglong whole = ogrinfoValue.toLongLong(&integer);
    return integer ? QString::number(whole) : QLocale().toString(ogrinfoValue.toDouble(), 'g', 6);
}

inline int Column(MAbstractNumTable* grid, const QString& name)
{
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == name)
            return c;
    return -1;
}

// What the grabbed grid does not show of the columns' headers and their values in the first five
// rows; empty when it shows all of them.
inline QString UnreadOfFirstRows(MAbstractNumTable* grid, const Features& features, const QStringList& columns)
{
    const QImage cells = grid->viewport()->grab().toImage();
    const QImage header = grid->horizontalHeader()->grab().toImage();
    auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegate());
    if (!delegate)
        return QStringLiteral("the grid's cells");
    for (const QString& name : columns) {
        const int column = Column(grid, name);
        if (column < 0 || !GridReading::SectionShows(grid->horizontalHeader(), header, column, name))
            return QStringLiteral("the header of ") + name;
        for (int row = 0; row < 5 && row < features.size(); ++row) {
            const QModelIndex index = grid->model()->index(row, column);
            const QString text = GridText(features[row].value(name));
            const QString drawn = delegate->displayText(index.data(), grid->locale());
            if (!index.data().isValid() || drawn != text || !GridReading::CellShows(grid, cells, index, text))
                return QStringLiteral("%1 in row %2 of %3, drawn as \"%4\"").arg(text).arg(row + 1).arg(name, drawn);
        }
    }
    return QString();
}

// Ctrl+A and Ctrl+C where the keyboard is: the clipboard holds the header line and one line per
// feature, numbered from 1, with ogrinfo's POLYID and CRIME.
inline void CopyEveryRow(MAbstractTableView* table, const Features& features)
{
    QApplication::clipboard()->clear();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(table->isAncestorOf(focus)) << "the keyboard is not in the new table";
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), features.size() + 1);
    const QStringList header = lines[0].split(QLatin1Char('\t'));
    const int crime = header.indexOf(QStringLiteral("CRIME"));
    const int polyid = header.indexOf(QStringLiteral("POLYID"));
    ASSERT_GE(crime, 0);
    ASSERT_GE(polyid, 0);
    for (int row = 0; row < features.size(); ++row) {
        const QStringList fields = lines[row + 1].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), header.size()) << row;
        EXPECT_EQ(fields[0], QString::number(row + 1));
        EXPECT_EQ(fields[polyid], features[row].value(QStringLiteral("POLYID"))) << row;
        EXPECT_NEAR(fields[crime].toDouble(), features[row].value(QStringLiteral("CRIME")).toDouble(), 1e-6) << row;
    }
}

// A right click on the item and a click on the entry of the context menu that opens; whether the
// entry was there.
inline bool ChooseInContextMenu(QTreeWidget* tree, QTreeWidgetItem* item, const QString& entry)
{
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000))
            return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu ? menu->actions() : QList<QAction*>())
            if (action->text() == entry) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        if (menu)
            menu->close();
    });
    // The window system turns a right press into the context-menu event; a synthetic press does not.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    QCoreApplication::processEvents();
    return chosen;
}

// Drags the first row onto the second in the project tree, with the events a drop delivers;
// whether the tree took the drop.
inline bool DropOnto(MDataView* tree, QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    bool dropped = false;
    const auto before = MDataView::dragRunner;
    MDataView::dragRunner = [&](QDrag* drag) {
        const QPoint at = tree->visualItemRect(target).center();
        QDragEnterEvent enter(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        QDropEvent drop(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
        dropped = drop.isAccepted();
    };
    tree->scrollToItem(dragged);
    const QPoint start = tree->visualItemRect(dragged).center();
    const QPoint end = start + QPoint(QApplication::startDragDistance() + 1, 0);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, start);
    QMouseEvent moved(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &moved);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, end);
    MDataView::dragRunner = before;
    return dropped;
}

} // namespace TableWindowChecks
