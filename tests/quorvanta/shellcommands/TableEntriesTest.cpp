// The table of an imported geography opened from each of its entries, in a small and a large main
// window: Graphics > Table, the table button of the tool bar, "View table" in the Data view, and
// the same entry after a dataset was dropped in the Data view. Each table shows its menu, columns
// and first rows at once, read in the grabbed window and compared with ogrinfo's reading of the
// shapefile; Ctrl+A and Ctrl+C, typed where the focus is, copy every row.

#include "../importdialogs/ImportDialogFixture.h"

#include "ArtefactPicture.h"
#include "GridReading.h"
#include "MAbstractNumTable.h"
#include "MAbstractTable.h"
#include "MAbstractTableView.h"
#include "MDataSetItem.h"
#include "MDataView.h"
#include "MGeographyItem.h"

#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

struct WindowSize
{
    int width;
    int height;
};

void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

class TableEntries : public ImportDialogFixture, public ::testing::WithParamInterface<WindowSize>
{
protected:
    void SetUp() override
    {
        ImportDialogFixture::SetUp();
        controller->resize(GetParam().width, GetParam().height);
        const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
        RunImportCommand([&](QWidget* dialog) {
            Browse(dialog, path);
            Press(dialog, "OKButton");
        });
        columbus = Geography(QStringLiteral("columbus"));
        ASSERT_TRUE(columbus);
        // The reference: ogrinfo's fields of every polygon, in file order.
        features = Ogrinfo(path, QStringLiteral("SELECT * FROM columbus"));
        ASSERT_EQ(features.size(), 49);
        // The window manager gives the main window the keyboard back when a dialog closes.
        QApplication::setActiveWindow(controller.get());
    }

    void TearDown() override
    {
        MDataView::dragRunner = [](QDrag* drag) { drag->exec(Qt::MoveAction); };
        ImportDialogFixture::TearDown();
    }

    QList<MAbstractTableView*> Tables() const
    {
        QList<MAbstractTableView*> tables;
        for (QWidget* view : controller->GetViews())
            if (auto* table = qobject_cast<MAbstractTableView*>(view))
                tables << table;
        return tables;
    }

    // The grid's text of a field as ogrinfo prints it: integers as they are, decimals with the six
    // significant digits an item view shows.
    static QString GridText(const QString& ogrinfoValue)
    {
        bool integer = false;
        const qlonglong whole = ogrinfoValue.toLongLong(&integer);
        return integer ? QString::number(whole) : QLocale().toString(ogrinfoValue.toDouble(), 'g', 6);
    }

    // The newest table, opened by the entry: shown in a frame of its full size with its menu, its
    // column headers and the values of its first rows in the grabbed picture.
    MAbstractTableView* CheckNewTable(int before, const QString& picture)
    {
        EXPECT_EQ(Tables().size(), before + 1);
        if (Tables().size() != before + 1)
            return nullptr;
        MAbstractTableView* table = Tables().last();
        auto* frame = qobject_cast<QMdiSubWindow*>(table->parentWidget());
        EXPECT_TRUE(frame && frame->isVisible());
        EXPECT_TRUE(table->isVisible()) << "the table's frame shows an empty window";
        if (!frame || !table->isVisible())
            return table;
        // The frame holds the window at its own size, not a title bar alone.
        EXPECT_GE(frame->height(), table->minimumSizeHint().height());
        EXPECT_GE(table->height(), 250);
        EXPECT_TRUE(table->menuBar()->isVisible());
        MAbstractNumTable* grid = table->GetTable()->GetWidget();
        const QStringList columns = { "AREA", "PERIMETER" };
        // The grid fills its cells right after it is painted.
        const bool read = QTest::qWaitFor(
            [&] {
                return ReadsFirstRows(grid, grid->viewport()->grab().toImage(),
                                      grid->horizontalHeader()->grab().toImage(), columns);
            },
            3000);
        EXPECT_TRUE(read) << "the grabbed table does not show " << unread.toStdString();
        KeepArtefactPicture(frame->grab().toImage(), QStringLiteral("tables"),
                            QStringLiteral("%1-%2x%3").arg(picture).arg(GetParam().width).arg(GetParam().height));
        return table;
    }

    // Whether the header names the columns and the first five rows show ogrinfo's values; what was
    // not found is kept in unread.
    bool ReadsFirstRows(MAbstractNumTable* grid, const QImage& cells, const QImage& header, const QStringList& columns)
    {
        auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegate());
        for (const QString& name : columns) {
            const int column = Column(grid, name);
            unread = QStringLiteral("the header of ") + name;
            if (!delegate || column < 0 || !GridReading::SectionShows(grid->horizontalHeader(), header, column, name))
                return false;
            for (int row = 0; row < 5; ++row) {
                const QModelIndex index = grid->model()->index(row, column);
                const QString text = GridText(features[row].value(name));
                // The text the grid draws in the cell, and its ink there.
                unread = QStringLiteral("%1 in row %2 of %3, drawn as \"%4\"")
                             .arg(text)
                             .arg(row + 1)
                             .arg(name, delegate->displayText(index.data(), grid->locale()));
                if (!index.data().isValid() || delegate->displayText(index.data(), grid->locale()) != text
                    || !GridReading::CellShows(grid, cells, index, text))
                    return false;
            }
        }
        unread.clear();
        return true;
    }

    static int Column(MAbstractNumTable* grid, const QString& name)
    {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == name)
                return c;
        return -1;
    }

    // Ctrl+A and Ctrl+C where the keyboard is: the header line and one line per polygon, with the
    // values ogrinfo reads.
    void CopyEveryRow(MAbstractTableView* table)
    {
        QApplication::clipboard()->clear();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_TRUE(table->isAncestorOf(focus)) << "the keyboard is not in the new table";
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 50);
        const QStringList header = lines[0].split(QLatin1Char('\t'));
        const int crime = header.indexOf(QStringLiteral("CRIME"));
        const int polyid = header.indexOf(QStringLiteral("POLYID"));
        ASSERT_GE(crime, 0);
        ASSERT_GE(polyid, 0);
        for (int row = 0; row < 49; ++row) {
            const QStringList fields = lines[row + 1].split(QLatin1Char('\t'));
            ASSERT_EQ(fields.size(), header.size()) << row;
            EXPECT_EQ(fields[0], QString::number(row + 1));
            EXPECT_EQ(fields[polyid], features[row].value(QStringLiteral("POLYID"))) << row;
            EXPECT_NEAR(fields[crime].toDouble(), features[row].value(QStringLiteral("CRIME")).toDouble(), 1e-6) << row;
        }
    }

    // The project tree's context menu of the item, with the entry clicked.
    void ChooseInTree(QTreeWidgetItem* item, const QString& entry)
    {
        MDataView* tree = controller->GetDataView();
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
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        QCoreApplication::processEvents();
        EXPECT_TRUE(chosen) << entry.toStdString();
        // A desktop's pop-up menu leaves the main window active; the offscreen platform does not.
        QApplication::setActiveWindow(controller.get());
    }

    QTreeWidgetItem* DatasetRow(const QString& name) const
    {
        const QList<QTreeWidgetItem*> found
            = controller->GetDataView()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }

    // Drags the first row onto the second in the project tree, with the events a drop delivers.
    void DropOnto(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
    {
        MDataView* tree = controller->GetDataView();
        bool dropped = false;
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
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, start);
        QMouseEvent moved(QEvent::MouseMove, start + QPoint(QApplication::startDragDistance() + 1, 0), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &moved);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, start + QPoint(QApplication::startDragDistance() + 1, 0));
        EXPECT_TRUE(dropped);
    }

    MGeoVectorData* columbus = nullptr;
    QList<QMap<QString, QString>> features;
    QString unread;
};

} // namespace

TEST_P(TableEntries, EveryEntryOpensATableThatShowsItsRowsAtOnceAndCopiesThemAll)
{
    // Graphics > Table: the menu's own entry.
    QAction* entry = nullptr;
    for (QAction* action : controller->findChild<QMenu*>(QStringLiteral("Graphics"))->actions())
        if (action->text() == QStringLiteral("Table"))
            entry = action;
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->trigger();
    MAbstractTableView* table = CheckNewTable(0, QStringLiteral("graphics-menu"));
    ASSERT_TRUE(table);
    CopyEveryRow(table);

    // The table button of the tool bar, clicked.
    auto* bar = controller->findChild<QToolBar*>(QStringLiteral("Visualization toolbar"));
    ASSERT_TRUE(bar);
    QWidget* button = bar->widgetForAction(Action("Table"));
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    table = CheckNewTable(1, QStringLiteral("tool-button"));
    ASSERT_TRUE(table);
    CopyEveryRow(table);

    // "View table" in the geography's menu of the Data view.
    QTreeWidgetItem* geography = controller->GetDataView()->FindGeographyItem(columbus);
    ASSERT_TRUE(geography);
    ChooseInTree(geography, QStringLiteral("View table"));
    table = CheckNewTable(2, QStringLiteral("data-view"));
    ASSERT_TRUE(table);
    CopyEveryRow(table);

    // A dataset dropped onto another in the Data view, then the table again.
    controller->GetDataView()->expandAll();
    QTreeWidgetItem* crime = DatasetRow(QStringLiteral("CRIME"));
    QTreeWidgetItem* area = DatasetRow(QStringLiteral("AREA"));
    ASSERT_TRUE(crime && area);
    DropOnto(crime, area);
    ChooseInTree(controller->GetDataView()->FindGeographyItem(columbus), QStringLiteral("View table"));
    table = CheckNewTable(3, QStringLiteral("after-drop"));
    ASSERT_TRUE(table);
    CopyEveryRow(table);
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, TableEntries,
                         ::testing::Values(WindowSize { 1024, 768 }, WindowSize { 1600, 1000 }));
