// Table windows: two tables of one geography share its selection, the primary one reports it in
// its status bar, rows sort by a column and go back, copied cells reach the clipboard as
// tab-separated text, changes of the datasets and objects reach the open table, and a time typed
// into its toolbar outlasts every other key.

#include "TableFixture.h"

#include "DateFieldKeys.h"
#include "frames/MAnimationToolBar.h"

#include "MAttributes.h"
#include "ModalAnswerer.h"

#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QScrollBar>
#include <QStandardItemModel>

#include "QtWaitsFailTests.h"

namespace {

// Each test adds points and datasets to a geography, opens one or more tables on it and acts
// through clicks, header menus, keys or calls on the data source. The outcome is read from several
// sides: the geography's own selection flags, the selection model of each grid, the status bars,
// the clipboard and the cells. The geography is what the tables share, so a change made through
// one window is looked for in the others. Some effects reach the grid later than the call that
// causes them, and those are waited for with a time limit.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Collects model rows, which are object numbers even in a sorted table. A selected row gives one
// index for each selected column, and the set folds these into one entry.
QSet<int> SelectedRows(MAbstractTableView* view)
{
    QSet<int> rows;
    for (const QModelIndex& index : view->GetTable()->GetWidget()->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return rows;
}

// Reads the selection from the geography instead of a table, so a test can tell a selection that
// reached the data from one that merely shows in a grid.
QSet<int> SelectedObjects(MGeoVectorData* geography)
{
    QSet<int> objects;
    MAttributes* layers = geography->GetAttributes(0);
    for (int i = 0; i < layers->GetSize(); ++i)
        if (layers->GetAttribute(1, unsigned(i)))
            objects.insert(i);
    return objects;
}

} // namespace

class TableWindow : public TableFixture
{
};

TEST_F(TableWindow, RowsClickedInOneTableAreSelectedInTheOtherAndOnlyThePrimaryOneCounts)
{
    MGeoVectorData* wells = AddPoints(10);
    AddDecimals(wells, QStringLiteral("depth"), { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
    MAbstractTableView* first = OpenTable(wells);
    MAbstractTableView* second = OpenTable(wells);

    // The click goes to the first table alone; the second has to pick up row 2 by way of the
    // geography they share.
    ClickRowHeader(first, 2);
    EXPECT_EQ(SelectedObjects(wells), QSet<int>({ 2 }));
    EXPECT_EQ(SelectedRows(second), QSet<int>({ 2 }));
    EXPECT_EQ(Status(first), QStringLiteral("1 object selected"));
    EXPECT_EQ(Status(second), QString());

    // The other table draws the row in the selection colour.
    MAbstractNumTable* grid = Grid(second);
    // Lets pending updates of the second table run before its picture is taken.
    QCoreApplication::processEvents();
    const QImage image = grid->viewport()->grab().toImage();
    const auto shade = [&](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        return image.pixelColor(cell.left() + 3, cell.center().y());
    };
    // The click went to the other window, so this grid may draw its selection in the active or the
    // inactive colour. Row 2 may match either one, while row 3 must match neither.
    const QColor highlights[] = { grid->palette().color(QPalette::Active, QPalette::Highlight),
                                  grid->palette().color(QPalette::Inactive, QPalette::Highlight) };
    EXPECT_TRUE(shade(2) == highlights[0] || shade(2) == highlights[1]) << shade(2).name().toStdString();
    EXPECT_NE(shade(3), highlights[0]);
    EXPECT_NE(shade(3), highlights[1]);

    // With Ctrl the click adds to the selection: row 2 stays and row 5 joins it.
    ClickRowHeader(first, 5, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(second), QSet<int>({ 2, 5 }));
    EXPECT_EQ(Status(first), QStringLiteral("2 objects selected"));
    EXPECT_EQ(Status(second), QString());

    // Selecting in the other table makes it the primary one.
    ClickRowHeader(second, 7);
    // A click without Ctrl replaces the selection, so 2 and 5 are gone from both tables.
    EXPECT_EQ(SelectedObjects(wells), QSet<int>({ 7 }));
    EXPECT_EQ(SelectedRows(first), QSet<int>({ 7 }));
    EXPECT_EQ(Status(second), QStringLiteral("1 object selected"));
    EXPECT_EQ(Status(first), QString());

    // Clearing with a Ctrl click on the one selected row leaves none, counted as 0.
    ClickRowHeader(second, 7, Qt::ControlModifier);
    EXPECT_TRUE(SelectedObjects(wells).isEmpty());
    EXPECT_TRUE(SelectedRows(first).isEmpty());
    EXPECT_EQ(Status(second), QStringLiteral("0 objects selected"));
}

TEST_F(TableWindow, InvertingThreeOfTenSelectsTheOtherSevenEverywhere)
{
    MGeoVectorData* wells = AddPoints(10);
    AddDecimals(wells, QStringLiteral("depth"), { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
    MAbstractTableView* first = OpenTable(wells);
    MAbstractTableView* second = OpenTable(wells);
    ClickRowHeader(first, 0);
    ClickRowHeader(first, 4, Qt::ControlModifier);
    ClickRowHeader(first, 9, Qt::ControlModifier);
    ASSERT_EQ(SelectedObjects(wells), QSet<int>({ 0, 4, 9 }));

    // The menu belongs to the first table, which also made the selection, so it stays the primary
    // one and is the one to report the new count.
    auto menu = HeaderMenu(first, 0, { QStringLiteral("Invert selected objects") });
    ASSERT_TRUE(menu->Done());
    // Ten objects less 0, 4 and 9 leave these seven.
    const QSet<int> others { 1, 2, 3, 5, 6, 7, 8 };
    EXPECT_EQ(SelectedObjects(wells), others);
    EXPECT_EQ(SelectedRows(first), others);
    EXPECT_EQ(SelectedRows(second), others);
    EXPECT_EQ(Status(first), QStringLiteral("7 objects selected"));
    EXPECT_EQ(Status(second), QString());
}

// Values 3, missing, 1, 3 for objects 0 to 3: ascending 1 (object 2), 3 (0), 3 (3), missing (1);
// descending missing (1), 3 (0), 3 (3), 1 (2); equal values keep object order both ways.
TEST_F(TableWindow, SortingPutsMissingValuesLastAscendingAndFirstDescending)
{
    // The dataset named other holds 9 throughout. A sort that followed it by mistake would leave
    // the rows at 0, 1, 2, 3 and so be noticed.
    MGeoVectorData* wells = AddPoints(4);
    AddDecimals(wells, QStringLiteral("other"), { 9, 9, 9, 9 });
    AddDecimals(wells, QStringLiteral("depth"), { 3, 0, 1, 3 }, { 1 });
    MAbstractTableView* table = OpenTable(wells);
    // Object 1 was given 0 as a filler and marked missing, so its cell shows a dash. Sorted as a
    // real 0 it would come first ascending, not last.
    EXPECT_EQ(Grid(table)->model()->index(1, 1).data().toString(), QStringLiteral("-"));

    // The column is moved first: the sort follows the dataset of the column under the pointer.
    Grid(table)->horizontalHeader()->moveSection(1, 0);
    // Here 1 is the column's logical index, which still means depth after the section has moved to
    // the first place on screen.
    auto ascending = HeaderMenu(table, 1, { QStringLiteral("Sort"), QStringLiteral("Ascending") });
    ASSERT_TRUE(ascending->Done());
    EXPECT_EQ(ShownRows(table), std::vector<int>({ 2, 0, 3, 1 }));

    auto descending = HeaderMenu(table, 1, { QStringLiteral("Sort"), QStringLiteral("Descending") });
    ASSERT_TRUE(descending->Done());
    EXPECT_EQ(ShownRows(table), std::vector<int>({ 1, 0, 3, 2 }));

    auto revert = HeaderMenu(table, 1, { QStringLiteral("Sort"), QStringLiteral("Revert to original position") });
    ASSERT_TRUE(revert->Done());
    EXPECT_EQ(ShownRows(table), std::vector<int>({ 0, 1, 2, 3 }));
    // The model is never rearranged: row r is still object r.
    Settle(table);
    EXPECT_EQ(Grid(table)->model()->index(2, 1).data().toDouble(), 1.0);
}

TEST_F(TableWindow, TextsSortByCharacterCodes)
{
    // An order that ignores case would give 0, 1, 2 for these names, so the expected 1, 2, 0 tells
    // the two orders apart.
    MGeoVectorData* wells = AddPoints(3);
    AddTexts(wells, QStringLiteral("name"), { QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("C") });
    MAbstractTableView* table = OpenTable(wells);
    auto ascending = HeaderMenu(table, 0, { QStringLiteral("Sort"), QStringLiteral("Ascending") });
    ASSERT_TRUE(ascending->Done());
    // "B" (66) and "C" (67) come before "a" (97).
    EXPECT_EQ(ShownRows(table), std::vector<int>({ 1, 2, 0 }));
}

TEST_F(TableWindow, RevertOnOneRowChangesNothing)
{
    MGeoVectorData* wells = AddPoints(1);
    AddDecimals(wells, QStringLiteral("depth"), { 4 });
    MAbstractTableView* table = OpenTable(wells);
    // Nothing has been sorted before and there is one row, so the entry has nothing to put back
    // and must still run through.
    auto revert = HeaderMenu(table, 0, { QStringLiteral("Sort"), QStringLiteral("Revert to original position") });
    ASSERT_TRUE(revert->Done());
    EXPECT_EQ(ShownRows(table), std::vector<int>({ 0 }));
}

// Cells (row 0, depth) and (row 2, name) selected: every combination of rows 0, 2 and the two
// columns is copied, the columns in the order they show, missing as "missing value".
TEST_F(TableWindow, CopyPutsTheCrossProductOfSelectedRowsAndColumnsOnTheClipboard)
{
    MGeoVectorData* wells = AddPoints(3);
    AddDecimals(wells, QStringLiteral("depth"), { 2.5, 7, 0 }, { 2 });
    AddTexts(wells, QStringLiteral("name"),
             { QStringLiteral("north"), QStringLiteral("east"), QStringLiteral("south") });
    MAbstractTableView* table = OpenTable(wells);
    // The two cells share neither row nor column, so copying just the selected cells would give a
    // different text from copying the cross product.
    ClickCell(table, 0, 0);
    ClickCell(table, 2, 1, Qt::ControlModifier);

    // Copy is expected as the first entry of the Edit menu. Taking it with value(0) gives a null
    // pointer for an empty menu, which the next check reports.
    QAction* copy = table->GetEditMenu()->actions().value(0);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text(), QStringLiteral("Copy"));
    EXPECT_EQ(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    copy->trigger();
    // The Row column counts from 1, so rows 0 and 2 appear as 1 and 3. Object 1, with 7 and east,
    // has no selected cell and is left out.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Row\tdepth\tname\n1\t2.5\tnorth\n3\tmissing value\tsouth\n"));

    // With the columns swapped, the copy follows the order on screen.
    Grid(table)->horizontalHeader()->moveSection(1, 0);
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Row\tname\tdepth\n1\tnorth\t2.5\n3\tsouth\tmissing value\n"));

    // An empty selection still writes the heading of the row column, which replaces the text
    // copied before.
    Grid(table)->clearSelection();
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Row\n"));
}

TEST_F(TableWindow, RenamedAndDeletedDatasetsUpdateTheColumns)
{
    MGeoVectorData* wells = AddPoints(3);
    // The ids are kept because the removal below and the check of the remaining columns name
    // datasets by id.
    const int depth = AddDecimals(wells, QStringLiteral("depth"), { 1, 2, 3 });
    const int name =
        AddTexts(wells, QStringLiteral("name"), { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    const int rate = AddDecimals(wells, QStringLiteral("rate"), { 4, 5, 6 });
    MAbstractTableView* table = OpenTable(wells);
    QAbstractItemModel* model = Grid(table)->model();
    ASSERT_EQ(model->columnCount(), 3);

    MVectorDataSource* source = wells->GetVectorDataSource();
    source->SetDisplayName(name, "label");
    EXPECT_EQ(Grid(table)->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("label"));

    // Two dying datasets in one notice, the first of them unknown to the table: both known ones go.
    const DataId unknown((wells->GetId() << 16) | 77);
    source->RemoveDatasets({ unknown, DataId(depth), DataId(rate) });
    Settle(table);
    // Fetched again after the removal instead of using the earlier pointer, so the checks hold
    // even if the grid has been given another model.
    model = Grid(table)->model();
    ASSERT_EQ(model->columnCount(), 1);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("label"));
    EXPECT_EQ(table->GetTable()->GetColumnDatasets(), QList<DataId>({ DataId(name) }));
    // The columns are right at once after Settle, while a cell's value may arrive later, so it is
    // waited for. The name column, once at index 1, is now at 0.
    QTRY_COMPARE_WITH_TIMEOUT(model->index(2, 0).data().toString(), QStringLiteral("c"), 2000);

    const int added = AddDecimals(wells, QStringLiteral("flow"), { 7, 8, 9 });
    // Adding the dataset is followed by this notice, and the column count is checked straight
    // after it with no wait; the cell's value alone gets time to load.
    source->AnnounceNewDataset(DataId(added), true);
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("flow"));
    QTRY_COMPARE_WITH_TIMEOUT(model->index(1, 1).data().toDouble(), 8.0, 2000);
}

TEST_F(TableWindow, RemovingObjectsRemovesTheirRowsAndRemovingAllClosesTheWindow)
{
    MGeoVectorData* wells = AddPoints(5);
    AddDecimals(wells, QStringLiteral("depth"), { 10, 11, 12, 13, 14 });
    MAbstractTableView* table = OpenTable(wells);
    // Closing may delete the window, and a QPointer then turns null where a plain pointer would
    // dangle.
    QPointer<MAbstractTableView> watch(table);

    // Depths 10, 12 and 14 remain and are numbered anew from 0. Row 1 therefore reads 12 and row 2
    // reads 14, and the second removal names 0, 1 and 2 to take the rest.
    wells->RemoveObjects({ 1, 3 });
    Settle(table);
    QAbstractItemModel* model = Grid(table)->model();
    ASSERT_EQ(model->rowCount(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(model->index(1, 0).data().toDouble(), 12.0, 2000);
    EXPECT_EQ(model->index(2, 0).data().toDouble(), 14.0);

    wells->RemoveObjects({ 0, 1, 2 });
    // Either outcome counts as closed: the window deleted, or still there but hidden.
    QTRY_VERIFY_WITH_TIMEOUT(watch.isNull() || !watch->isVisible(), 2000);
}

TEST_F(TableWindow, ScrollingOneRowChecksOutOneSeriesAndChecksInOne)
{
    MGeoVectorData* wells = AddPoints(200);
    const int id = AddSeries(wells, QStringLiteral("level"));
    MAbstractTableView* table = OpenTable(wells);
    const auto* dataset = static_cast<const MVectorDataset*>(wells->GetDataSource()->GetDataset(id));
    // The null pointer is passed for its type alone, which picks the map of decimal series.
    const auto& series = dataset->GetRealizationData(0)->SeriesMap(static_cast<double*>(nullptr));
    // Gives the objects whose series are checked out at the moment of the call. It looks at the
    // dataset's own counts, so it can be compared with what the grid claims to use.
    auto held = [&series] {
        QSet<int> objects;
        for (auto it = series.cbegin(); it != series.cend(); ++it)
            if (it.value()->GetCheckOutCount() > 0)
                objects.insert(it.key());
        return objects;
    };
    const QSet<int> before = held();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(before, Grid(table)->GetRowsInUse());
    EXPECT_TRUE(before.contains(0));
    // With 200 rows in a window this small the last row must be out of sight, or there would be
    // nothing to scroll to and last + 1 would not exist.
    const int last = *std::max_element(before.begin(), before.end());
    EXPECT_LT(last, 199);

    // One step of the scroll bar is one row. If rows 0 to 8 were in use, 1 to 9 should be
    // afterwards: 0 is checked in, 9 is checked out and the other eight stay as they are.
    Grid(table)->verticalScrollBar()->setValue(1);
    // The rows in use change some time after the scroll bar does, so the test waits before it
    // compares the counts.
    QTRY_VERIFY_WITH_TIMEOUT(Grid(table)->GetRowsInUse() != before, 2000);
    QSet<int> expected = before;
    expected.remove(0);
    expected.insert(last + 1);
    EXPECT_EQ(held(), expected);

    // Repaints without a change of the visible rows load nothing.
    Grid(table)->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(held(), expected);
    // A count of 1 shows that neither the scroll nor the repaint checked out a series a second
    // time.
    for (int object : expected)
        EXPECT_EQ(series.value(object)->GetCheckOutCount(), 1) << object;
}

TEST_F(TableWindow, InitializeClampsTheTimeIntoTheGeographysRange)
{
    MGeoVectorData* wells = AddPoints(2);
    AddDecimals(wells, QStringLiteral("depth"), { 1, 2 });
    const struct
    {
        // The points span [0, 100]: -1 is raised to 0, 40 is kept and 250 is lowered to 100.
        qint64 asked;
        qint64 shown;
    } cases[] = { { -1, 0 }, { 40, 40 }, { 250, 100 } };
    for (const auto& c : cases) {
        MAbstractTableView view(DateOnly);
        view.Initialize(wells, c.asked);
        EXPECT_EQ(view.GetCurrentTime(), c.shown) << c.asked;
        // Starting from -5, which is outside the range, an output that GetTimeRange left unset
        // would fail the checks below.
        qint64 start = -5;
        qint64 end = -5;
        view.GetTimeRange(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 100);
    }
}

TEST_F(TableWindow, TheColumnDialogHidesEveryColumnOnOkAndNothingOnCancel)
{
    MGeoVectorData* wells = AddPoints(3);
    AddDecimals(wells, QStringLiteral("depth"), { 1, 2, 3 });
    AddDecimals(wells, QStringLiteral("rate"), { 4, 5, 6 });
    MAbstractTableView* table = OpenTable(wells);
    QHeaderView* columns = Grid(table)->horizontalHeader();

    // Cancel has to come first. Both rounds expect the boxes to be ticked when the dialog opens,
    // and after Ok they would not be.
    for (const bool accept : { false, true }) {
        QStringList boxes;
        ModalAnswerer answerer([&boxes, accept](QWidget* modal) {
            // Another dialog is closed so the test does not hang in it; boxes then stays empty and
            // the comparison below fails.
            if (modal->windowTitle() != QStringLiteral("Show/Hide Columns")) {
                modal->close();
                return;
            }
            for (QCheckBox* box : modal->findChildren<QCheckBox*>()) {
                // The state is noted before the box is cleared. Both rounds clear the boxes, so
                // the button pressed is the one difference between them.
                boxes << box->text() + (box->isChecked() ? QStringLiteral("+") : QStringLiteral("-"));
                box->setChecked(false);
            }
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                if (button->text() == (accept ? QStringLiteral("&Ok") : QStringLiteral("&Cancel")))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        // The answerer is already in place here, because the dialog is modal and has to be
        // answered while it is open.
        auto menu = HeaderMenu(table, 0, { QStringLiteral("Show/hide columns") });
        ASSERT_TRUE(menu->Done());
        EXPECT_EQ(boxes, QStringList({ "depth+", "rate+" }));
        EXPECT_EQ(columns->isSectionHidden(0), accept);
        EXPECT_EQ(columns->isSectionHidden(1), accept);
    }
}

TEST_F(TableWindow, ARightClickInTheCellsOpensTheTableMenuAndKeepsTheSelection)
{
    MGeoVectorData* wells = AddPoints(4);
    AddDecimals(wells, QStringLiteral("depth"), { 1, 2, 3, 4 });
    MAbstractTableView* table = OpenTable(wells);
    ClickRowHeader(table, 1);
    ASSERT_EQ(SelectedRows(table), QSet<int>({ 1 }));

    // No entry has this text, so nothing is chosen and the clicker just records what the menu
    // offers.
    MenuClicker clicker({ QStringLiteral("(nothing)") });
    MAbstractNumTable* grid = Grid(table);
    const QPoint at = grid->visualRect(grid->model()->index(3, 0)).center();
    // The press and release come first, as in a real right click, since they are what could move
    // the selection to row 3. The menu is then asked for with an event of its own.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    EXPECT_EQ(clicker.offered, QStringList({ "Show/hide columns", "Invert selected objects", "Copy selection",
                                             "New geography from selected" }));
    EXPECT_EQ(SelectedRows(table), QSet<int>({ 1 }));
}

TEST_F(TableWindow, ATypedTimeOfDayOutlastsEveryOtherKeyAndMovesTheTable)
{
    MGeoVectorData* wells = AddPoints(2, QStringLiteral("wells"), TimeOfDay);
    AddDecimals(wells, QStringLiteral("depth"), { 1, 2 });
    // Wide enough for the toolbar to show its time box in place.
    MAbstractTableView* table = OpenTable(wells, QSize(700, 300));
    // Typed keys need a window that is active, so the test stops here if it does not become so.
    table->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(table));
    auto* box = table->GetAnimationToolBar()->findChild<RolloverDateTimeEdit*>(QStringLiteral("mTimeDisplay"));
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->isVisible());
    // Time 0 of a geography in times of day reads as midnight.
    ASSERT_EQ(box->text(), QStringLiteral("12:00:00 AM"));
    // 30 and 70 seconds after midnight, inside the points' [0, 100].
    const QString typed[] = { QStringLiteral("12:00:30 AM"), QStringLiteral("12:01:10 AM") };
    const qint64 times[] = { 30, 70 };
    // The callback gets the index of the text just typed, which picks the time the table must have
    // moved to: 12:01:10 AM is 60 + 10 = 70.
    DateFieldKeys::PressEach(box, typed, [&](int which) { EXPECT_EQ(table->GetCurrentTime(), times[which]); });
    EXPECT_TRUE(table->isVisible());
}
