/*
 * Shows the values of vector datasets in a table whose cells are filled only as they come into
 * view. Each paint posts an event, and its handler checks out the data behind the visible cells,
 * gives back what was held before and writes the values into the model. Model rows are object
 * numbers and stay in place: sorting moves the sections of the vertical header, so visual and
 * logical indexes must be kept apart throughout. Sorting gives up the held data first, and
 * removing rows requires that none is held. Selection changes are passed to the owner's attributes
 * and from there to linked views.
 */
#include "tables/MAbstractNumTable.h"

#include "ApplicationNames.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MVectorDataset.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_Progress.h"
#include "base/ErrorReporting.h"
#include "dialogs/CreateSubsetGeographyDlg.h"
#include "geography/MGeoVectorData.h"
#include "tables/MAbstractTable.h"
#include "tables/MAbstractTableView.h"
#include "tables/MColumnDlg.h"
#include "tables/MHorizontalTableHeader.h"
#include "tables/MVerticalTableHeader.h"
#include "tables/TableEvent.h"
#include "tables/TableRowOrder.h"
#include "velt_error.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <algorithm>
#include <numeric>

namespace {

// Null when there is no source, the column has no entry in the list, or its dataset is not a
// vector dataset. Callers that load or hold data skip such a column.
const MVectorDataset* VectorDataset(MDataSource* source, const QList<DataId>& columns, int column)
{
    if (!source || column < 0 || column >= columns.size())
        return nullptr;
    return dynamic_cast<const MVectorDataset*>(source->GetDataset(int(columns.at(column))));
}

// Progress of a sort or revert is reported every this many rows.
constexpr int kProgressRows = 4096;

} // namespace

MAbstractNumTable::MAbstractNumTable(MAbstractTable* owner) : owner(owner)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt's own sorting would reorder the model, whose row numbers must stay equal to the object
    // numbers; sortColumn moves header sections instead.
    setSortingEnabled(false);
    setAlternatingRowColors(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setMouseTracking(true);

    auto* columns = new MHorizontalTableHeader(this);
    setHorizontalHeader(columns);
    connect(columns, &MHorizontalTableHeader::mousePressSignal, this, &MAbstractNumTable::horizontalHeaderClicked);
    auto* rows = new MVerticalTableHeader(this);
    setVerticalHeader(rows);
    connect(rows, &MVerticalTableHeader::mousePressSignal, this, &MAbstractNumTable::verticalHeaderClicked);
    connect(rows, &MVerticalTableHeader::selectUpSignal, this, &MAbstractNumTable::selectUpSlot);
}

MAbstractNumTable::~MAbstractNumTable()
{
    // An exception that leaves a destructor ends the program, so a failed check-in is swallowed
    // here.
    try {
        CheckInVisibleData(mLogicalColumnsInUse, mLogicalRowsInUse, cachedTime);
    } catch (const std::exception&) {
        // The store may already be gone when a project closes; nothing is left to give back then.
    }
}

// Filling the cells on screen.

void MAbstractNumTable::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // Loading writes to the model, which asks for another paint, so it waits in the event queue
    // until this paint is over. The repaint posts one more event, which finds nothing changed in
    // LoadVisibleCells, and the chain ends there.
    QCoreApplication::postEvent(this, new TableEvent);
}

bool MAbstractNumTable::event(QEvent* event)
{
    if (event->type() != TableEvent::kind)
        return QTableView::event(event);
    event->accept();
    // Qt does not support exceptions passing through its event loop, so failures to load end here
    // as a message box.
    try {
        LoadVisibleCells();
    } catch (const velt_error& error) {
        ErrorReporting::ShowExceptionDialog(error, ErrorReporting::CommandFailureText(tr("drawing the table")));
    } catch (const std::exception&) {
        ErrorReporting::ShowApplicationErrorBox(ErrorReporting::CommandFailureText(tr("drawing the table")));
    }
    return true;
}

void MAbstractNumTable::LoadVisibleCells()
{
    QAbstractItemModel* data = model();
    // The headers and datasets can be asked only while the geography exists and the model has
    // cells.
    if (!owner || owner->geographyGone || !data || data->columnCount() == 0 || data->rowCount() == 0)
        return;
    const QRect area = viewport()->rect();
    const int firstColumn = horizontalHeader()->visualIndexAt(area.left());
    if (firstColumn < 0)
        return;
    // The header answers -1 to the right of its last section. With 5 columns that end before the
    // right edge, the last column becomes 4.
    int lastColumn = horizontalHeader()->visualIndexAt(area.right());
    if (lastColumn < 0 || lastColumn >= data->columnCount())
        lastColumn = data->columnCount() - 1;
    // The range runs over visual positions, but the datasets are found by logical column, so each
    // position is translated. Columns that the user has moved thus still get their own values.
    QSet<int> columns;
    for (int v = firstColumn; v <= lastColumn; ++v)
        columns.insert(horizontalHeader()->logicalIndex(v));

    int firstRow = verticalHeader()->visualIndexAt(area.top());
    if (firstRow < 0)
        firstRow = 0;
    int lastRow = verticalHeader()->visualIndexAt(area.bottom());
    if (lastRow < 0 || lastRow >= data->rowCount())
        lastRow = data->rowCount() - 1;
    // After a sort the visible rows may be scattered objects: positions 0 to 2 can stand for rows
    // 17, 4 and 9. Hence a set and not a first and last row.
    QSet<int> rows;
    for (int v = firstRow; v <= lastRow; ++v)
        rows.insert(verticalHeader()->logicalIndex(v));

    const qint64 time = owner->view->GetCurrentTime();
    // Same cells at the same time means that the model already has the values. Without this
    // return, each load would cause a paint and each paint a load, without end.
    if (time == cachedTime && rows == mLogicalRowsInUse && columns == mLogicalColumnsInUse)
        return;
    // The new values first, so that values that stay on screen are never given up in between.
    CheckOutVisibleData(columns, rows, time);
    // The old sets go with the old time, since a check-in must name just what was checked out.
    CheckInVisibleData(mLogicalColumnsInUse, mLogicalRowsInUse, cachedTime);
    // Remembered before the cells are filled, so that the next change of view, a release or the
    // destructor can give back these holds.
    mLogicalColumnsInUse = columns;
    mLogicalRowsInUse = rows;
    cachedTime = time;

    for (int column : columns) {
        const MVectorDataset* dataset = VectorDataset(owner->dataSource, owner->mLogCol2DataSet, column);
        if (!dataset)
            continue;
        for (int row : rows) {
            const MDatum value = dataset->GetValue(row, time, 0);
            QVariant cell;
            switch (value.type()) {
            case MDatum::Integer:
                // Integers are fetched as 64 unsigned bits. For a signed value the cast brings the
                // sign back: 18446744073709551615 becomes -1.
                cell = value.IsSigned() ? QVariant(qlonglong(quint64(value))) : QVariant(qulonglong(quint64(value)));
                break;
            case MDatum::Double: cell = double(value); break;
            case MDatum::Text: cell = value.toString(); break;
            // A missing value gets a dash, so that it can be told from a cell not loaded yet.
            case MDatum::Missing: cell = QStringLiteral("-"); break;
            default: VELT_FAIL("Invalid data type");
            }
            data->setData(data->index(row, column), cell, Qt::EditRole);
        }
    }
}

void MAbstractNumTable::CheckOutVisibleData(const QSet<int>& columns, const QSet<int>& rows, qint64 time)
{
    Hold(columns, rows, time, true);
}

void MAbstractNumTable::CheckInVisibleData(const QSet<int>& columns, const QSet<int>& rows, qint64 time)
{
    Hold(columns, rows, time, false);
}

// Both directions share one walk over the datasets, so that a check-in mirrors its check-out.
// Columns are looked up in the owner's list on each call: if the list changes while data is held,
// the check-in would reach other datasets, so call ReleaseVisibleData before such a change. A
// negative time stands for nothing held.
void MAbstractNumTable::Hold(const QSet<int>& columns, const QSet<int>& rows, qint64 time, bool checkOut)
{
    if (!owner || owner->geographyGone || columns.isEmpty() || rows.isEmpty() || time < 0)
        return;
    for (int column : columns) {
        const MVectorDataset* dataset = VectorDataset(owner->dataSource, owner->mLogCol2DataSet, column);
        if (!dataset)
            continue;
        // Slices are held whole at the time; series one object at a time.
        if (dataset->GetStorageType() == MVectorDataset::TimeSlice) {
            // One slice covers all the rows, so it is held once per column, not once per row.
            checkOut ? dataset->CheckOutTimeSlice(0, time, 0) : dataset->CheckInTimeSlice(0, time, 0);
            continue;
        }
        for (int row : rows)
            checkOut ? dataset->CheckOutTimeSeries(0, row, 0) : dataset->CheckInTimeSeries(0, row, 0);
    }
}

// Gives back the held data and forgets it, so a second call does nothing and the next paint loads
// the visible cells afresh. Needed before the rows are reordered or removed.
void MAbstractNumTable::ReleaseVisibleData()
{
    CheckInVisibleData(mLogicalColumnsInUse, mLogicalRowsInUse, cachedTime);
    mLogicalColumnsInUse.clear();
    mLogicalRowsInUse.clear();
    cachedTime = -1;
}

void MAbstractNumTable::RemoveObjectRows(const QSet<int>& objects)
{
    // Held rows are known by number, and removal renumbers the rows after it, so a later check-in
    // would name the wrong objects.
    VELT_ASSERT_MSG(mLogicalRowsInUse.size() == 0, "mLogicalRowsInUse.size() == 0");
    QList<int> sorted = objects.values();
    std::sort(sorted.begin(), sorted.end());
    QAbstractItemModel* data = model();
    // From the highest row down, because a removal shifts the rows below it. To remove 2 and 5, 5
    // goes first; after removing 2, the old row 5 would be row 4.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        if (*it >= 0 && *it < data->rowCount())
            data->removeRow(*it);
}

// Selection.

void MAbstractNumTable::mousePressEvent(QMouseEvent* event)
{
    // Before the base class acts, because its change of selection runs SelectionUpdated, which
    // already passes the new selection on through the owner.
    if (owner)
        owner->MakePrimarySelector();
    QTableView::mousePressEvent(event);
}

void MAbstractNumTable::verticalHeaderClicked()
{
    if (owner)
        owner->MakePrimarySelector();
}

void MAbstractNumTable::horizontalHeaderClicked()
{
    if (owner)
        owner->MakePrimarySelector();
}

QItemSelectionModel::SelectionFlags MAbstractNumTable::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const
{
    if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // A press of these buttons leaves the selection alone, so that a context menu can work on
        // what was selected before.
        if (mouse->button() == Qt::RightButton || mouse->button() == Qt::MiddleButton)
            return QItemSelectionModel::NoUpdate;
    }
    return QTableView::selectionCommand(index, event);
}

void MAbstractNumTable::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // While this is set, neither the base class nor the linked views hear of a change, so code
    // that sets it must see to the redraw itself.
    if (suppress)
        return;
    QTableView::selectionChanged(selected, deselected);
    SelectionUpdated();
}

// Translates selected cells into selected objects: one selected cell is enough to choose its row.
// In a table of 4 rows with cells selected in rows 1 and 3, the chosen set is {1, 3} and the
// others are {0, 2}. The whole table is scanned each time, so the attributes match the table
// whatever they held before.
void MAbstractNumTable::SelectionUpdated()
{
    QAbstractItemModel* data = model();
    QItemSelectionModel* selection = selectionModel();
    MAttributes* layers = owner ? owner->GetAttributes() : nullptr;
    if (!data || !selection || !layers)
        return;
    QSet<unsigned> chosen;
    QSet<unsigned> others;
    const int columns = data->columnCount();
    for (int row = 0; row < data->rowCount(); ++row) {
        bool any = false;
        for (int column = 0; column < columns && !any; ++column)
            any = selection->isSelected(data->index(row, column));
        (any ? chosen : others).insert(unsigned(row));
    }
    // The two sets together cover each row once, so no old mark survives. The linked views are
    // told after both calls and do not see the state in between.
    layers->SetAttributeIds(1, others, false);
    layers->SetAttributeIds(1, chosen, true);
    owner->UpdateLinkedViews();
}

void MAbstractNumTable::selectUpSlot()
{
    // The topmost visible row; at row 0 or in an empty table there is nothing further up.
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid() || top.row() == 0)
        return;
    const int row = top.row() - 1;
    QAbstractItemModel* data = model();
    scrollTo(data->index(row, 0));
    // Select without Clear adds the row to what is already selected, so repeated signals extend
    // the selection upwards.
    if (data->columnCount() > 0)
        selectionModel()->select(QItemSelection(data->index(row, 0), data->index(row, data->columnCount() - 1)),
                                 QItemSelectionModel::Select);
}

// Context menus.

void MAbstractNumTable::RunMenu(QMenu* menu, const QPoint& globalPos)
{
    // exec returns after the menu has closed and the chosen action's handler has run, so the menu
    // can be deleted at once. Left to its parent, each menu would stay until the table goes.
    menu->exec(globalPos);
    delete menu;
}

void MAbstractNumTable::headerContextMenu(const QPoint& pos)
{
    auto* menu = new QMenu(this);
    // The click position travels with the action, and the handler turns it back into a column.
    // Entries that need no column may go without it.
    menu->addAction(tr("Hide column"))->setData(pos);
    menu->addAction(tr("Show/hide columns"))->setData(pos);
    menu->addSeparator();
    QMenu* sort = menu->addMenu(tr("Sort"));
    sort->addAction(tr("Ascending"))->setData(pos);
    sort->addAction(tr("Descending"))->setData(pos);
    sort->addAction(tr("Revert to original position"));
    menu->addAction(tr("Invert selected objects"))->setData(pos);
    if (selectionModel() && selectionModel()->hasSelection()) {
        menu->addAction(tr("Copy selection"));
        menu->addAction(tr("New geography from selected"))->setEnabled(IsVectorTable());
    }
    // One connection is enough for the Sort submenu too, since a QMenu also emits triggered for
    // the actions of its submenus.
    connect(menu, &QMenu::triggered, this, &MAbstractNumTable::handleColumnBasedMenuItem);
    RunMenu(menu, horizontalHeader()->mapToGlobal(pos));
}

void MAbstractNumTable::tableContextMenu(const QPoint& pos)
{
    auto* menu = new QMenu(this);
    menu->addAction(tr("Show/hide columns"))->setData(pos);
    menu->addAction(tr("Invert selected objects"))->setData(pos);
    if (selectionModel() && selectionModel()->hasSelection()) {
        menu->addAction(tr("Copy selection"));
        menu->addAction(tr("New geography from selected"))->setEnabled(IsVectorTable());
    }
    connect(menu, &QMenu::triggered, this, &MAbstractNumTable::handleTableBasedMenuItem);
    RunMenu(menu, viewport()->mapToGlobal(pos));
}

void MAbstractNumTable::handleColumnBasedMenuItem(QAction* action)
{
    // Actions are told apart by their translated text, so a label changed in a menu must be
    // changed in its handler as well, or the entry does nothing.
    const QString text = action->text();
    // -1 when the click was beyond the last column; hiding and sorting then do nothing.
    const int column = horizontalHeader()->logicalIndexAt(action->data().toPoint());
    if (text == tr("Hide column")) {
        if (column >= 0)
            horizontalHeader()->hideSection(column);
    } else if (text == tr("Show/hide columns")) {
        showHideColumns();
    } else if (text == tr("Ascending") || text == tr("Descending")) {
        if (column >= 0)
            sortColumn(column, text == tr("Ascending"));
    } else if (text == tr("Revert to original position")) {
        RevertToOriginalOrder();
    } else if (text == tr("Copy selection")) {
        copySelection();
    } else if (text == tr("Invert selected objects")) {
        owner->InvertSelection();
    } else if (text == tr("New geography from selected")) {
        NewGeographyFromSelected();
    }
}

void MAbstractNumTable::handleTableBasedMenuItem(QAction* action)
{
    const QString text = action->text();
    if (text == tr("Show/hide columns"))
        showHideColumns();
    else if (text == tr("Copy selection"))
        copySelection();
    else if (text == tr("Invert selected objects"))
        owner->InvertSelection();
    else if (text == tr("New geography from selected"))
        NewGeographyFromSelected();
}

bool MAbstractNumTable::IsVectorTable() const
{
    // Also false when there is no geography, since qobject_cast of null gives null.
    return owner && qobject_cast<MGeoVectorData*>(owner->GetGeography()) != nullptr;
}

void MAbstractNumTable::NewGeographyFromSelected()
{
    if (IsVectorTable() && !owner->GetSelectedIds().isEmpty())
        CreateSubsetGeographyDlg::RunForTable(this, owner->GetGeography(), owner->GetSelectedIds());
}

// Sorting.

bool MAbstractNumTable::ApplyRowOrder(const std::vector<int>& order)
{
    // order[i] is the logical row to show at visual position i. For {2, 0, 1} on rows 0, 1, 2, the
    // first swap gives 2, 1, 0, the second gives 2, 0, 1, and the third position is already right.
    QHeaderView* rows = verticalHeader();
    const int n = int(order.size());
    // Each swap fixes one visual position for good; the table is told once at the end rather
    // than once per move.
    const bool blocked = rows->blockSignals(true);
    bool completed = true;
    for (int i = 0; i < n; ++i) {
        // Also asks whether the user cancelled: with 8192 rows it reports 0 and 50 percent. A
        // cancel leaves the rows partly ordered, but each is still shown exactly once, as only
        // swaps were made.
        if (i % kProgressRows == 0 && !VELT_Progress::UpdateProgress(int(qint64(i) * 100 / qMax(n, 1)), nullptr)) {
            completed = false;
            break;
        }
        const int from = rows->visualIndex(order[size_t(i)]);
        if (from != i && from >= 0)
            rows->swapSections(i, from);
    }
    // Puts back the earlier state, not plain false, in case the caller had blocked the signals
    // too. The view missed the moves, so its layout and both viewports are refreshed by hand.
    rows->blockSignals(blocked);
    updateGeometries();
    viewport()->update();
    rows->viewport()->update();
    return completed;
}

void MAbstractNumTable::sortColumn(int column, bool asc)
{
    if (column < 0 || column >= owner->mLogCol2DataSet.size())
        return;
    const VELT_ConstDataContainer values(int(owner->mLogCol2DataSet.at(column)), owner->view->GetCurrentTime(), 0,
                                         false);
    // The order is about to change which rows are visible, so the holds on the old ones are given
    // up first.
    ReleaseVisibleData();
    VELT_Progress progress("Table sort", "Sorting values...", "Cancel");
    std::vector<int> order;
    // An order by values is usable only if it names each row of the model once, hence the
    // comparison of counts.
    if (values.isValid() && values.count() == model()->rowCount()) {
        order = TableRowOrder::ByValues(values, asc);
    } else {
        // No values at the time: every value is missing, so the rows go into object order.
        order.resize(size_t(model()->rowCount()));
        std::iota(order.begin(), order.end(), 0);
    }
    ApplyRowOrder(order);
    // Paints at once, which also posts the event that loads the values of the rows now in view.
    viewport()->repaint();
}

void MAbstractNumTable::RevertToOriginalOrder()
{
    ReleaseVisibleData();
    VELT_Progress progress("Table sort", "Sorting values...", "Cancel");
    std::vector<int> order(size_t(model()->rowCount()));
    // Position i gets row i again, which is the object order, whatever sorts came before.
    std::iota(order.begin(), order.end(), 0);
    ApplyRowOrder(order);
    viewport()->repaint();
}

// Copying.

void MAbstractNumTable::copySelection()
{
    QAbstractItemModel* data = model();
    QItemSelectionModel* selection = selectionModel();
    // Rows and columns are collected separately, so the copy is a full rectangle: with only cells
    // (1, 0) and (4, 2) selected, it holds rows 1 and 4 with columns 0 and 2, four values in all.
    QSet<int> rows;
    QSet<int> columns;
    if (data && selection) {
        for (const QModelIndex& index : selection->selectedIndexes()) {
            rows.insert(index.row());
            columns.insert(index.column());
        }
    }
    // Columns are taken in visual order, so the text has them as the user arranged them; the same
    // list then orders the values in each row and keeps them under their headings.
    QList<int> columnOrder;
    QString text = QStringLiteral("Row");
    for (int v = 0; data && v < horizontalHeader()->count(); ++v) {
        const int column = horizontalHeader()->logicalIndex(v);
        if (!columns.contains(column))
            continue;
        columnOrder << column;
        text += QLatin1Char('\t') + data->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    text += QLatin1Char('\n');
    const qint64 time = owner->view->GetCurrentTime();
    // Rows also follow the screen, so a sorted table is copied sorted.
    for (int v = 0; data && !rows.isEmpty() && v < verticalHeader()->count(); ++v) {
        const int row = verticalHeader()->logicalIndex(v);
        if (!rows.contains(row))
            continue;
        text += data->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
        for (int column : columnOrder) {
            const MVectorDataset* dataset = VectorDataset(owner->dataSource, owner->mLogCol2DataSet, column);
            VELT_ASSERT_MSG(dataset, "vds");
            // Read from the dataset and not from the model, whose cells are filled only for rows
            // that have been in view.
            text += QLatin1Char('\t') + dataset->GetValue(row, time, 0).toString(15);
        }
        text += QLatin1Char('\n');
    }
    // With nothing selected, the clipboard receives the heading "Row" alone.
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

// Columns.

void MAbstractNumTable::showHideColumns()
{
    QAbstractItemModel* data = model();
    if (!data)
        return;
    // Columns are keyed by heading. Two with the same heading share one entry: the later one sets
    // its initial state, and the choice applies to both.
    QMap<QString, bool> columns;
    for (int c = 0; c < data->columnCount(); ++c)
        columns[data->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()] =
            !horizontalHeader()->isSectionHidden(c);
    MColumnDlg dialog(columns, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QMap<QString, bool> chosen = dialog.GetColumns();
    // A heading that is absent from the dialog's answer counts as not chosen, and its column is
    // hidden.
    for (int c = 0; c < data->columnCount(); ++c)
        horizontalHeader()->setSectionHidden(
            c, !chosen.value(data->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), false));
}
