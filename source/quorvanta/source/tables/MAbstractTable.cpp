/*
 * Keeps a grid, its item model and a geography's shared selection in step. Reactions that change
 * columns or rows first make the grid give back the cells it holds, then alter the model; the next
 * paint leads to a fresh load. Selection changes arrive in two steps: AttributeChanged queues the
 * ids, and UpdateView later reads their state and marks the rows. The grid is suppressed while
 * this code touches its selection, so that it does not report the change back. mLogCol2DataSet and
 * mDataSet2LogColMap are inverse mappings and must change together.
 */
#include "tables/MAbstractTable.h"

#include "base/ProgramServices.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "tables/MAbstractNumTable.h"
#include "tables/MAbstractTableView.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusBar>

#include <algorithm>

namespace {

// Whole rows of the model as one selection.
QItemSelection Rows(const QAbstractItemModel& model, const QList<int>& rows)
{
    QItemSelection selection;
    const int last = model.columnCount() - 1;
    // Without columns there is no last cell to span to, so the selection stays empty. Otherwise
    // each row adds one range from column 0 to the last.
    if (last < 0)
        return selection;
    for (int row : rows)
        selection.select(model.index(row, 0), model.index(row, last));
    return selection;
}

} // namespace

// The grid is created here but not deleted in the destructor: the window makes it its central
// widget and thereby owns it.
MAbstractTable::MAbstractTable(MAbstractTableView* view, MGeoData* geography)
    : MLinker(geography->GetAttributes(0)), dataSource(geography->GetDataSource()), view(view), geography(geography)
{
    widget = new MAbstractNumTable(this);
    widget->setWindowTitle(geography->GetName() + QStringLiteral(" Data table"));
    widget->horizontalHeader()->setSectionsMovable(true);
    widget->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget->horizontalHeader(), &QHeaderView::customContextMenuRequested, widget,
            &MAbstractNumTable::headerContextMenu);
    connect(widget->verticalHeader(), &QHeaderView::sectionPressed, widget, &MAbstractNumTable::SelectionUpdated);
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, widget, &MAbstractNumTable::tableContextMenu);
    connect(widget->horizontalHeader(), &QHeaderView::sectionMoved, this, &MAbstractTable::columnMoved);

    geography->AddListener(this);
    if (ProgramServices* services = ProgramServices::Instance())
        connect(&services->Notices(), &GeographyNotices::GeographyDying, this, &MAbstractTable::GeographyDying);
    BuildTable(GetAttributes());
}

MAbstractTable::~MAbstractTable()
{
    // The order matters: the held cells go back while the grid still has its owner and model, and
    // the grid is silenced before losing the model changes its selection.
    widget->ReleaseVisibleData();
    widget->SetSuppress(true);
    widget->DetachOwner();
    // Qt does not delete a view's selection model when the model is replaced, so it is fetched
    // first and deleted by hand.
    QItemSelectionModel* selection = widget->selectionModel();
    widget->setModel(nullptr);
    delete selection;
    delete model;
}

// Swaps the model under the grid and takes ownership of the new one. The old model is deleted
// last, once the grid no longer refers to it; on the first call it is null and the delete does
// nothing.
void MAbstractTable::InstallModel(QStandardItemModel* newModel)
{
    QStandardItemModel* oldModel = model;
    QItemSelectionModel* oldSelection = widget->selectionModel();
    // The earlier state is put back afterwards rather than cleared, so a caller that had already
    // suppressed the grid keeps it suppressed.
    const bool suppressed = widget->IsSuppressed();
    widget->SetSuppress(true);
    model = newModel;
    widget->setModel(model);
    widget->SetSuppress(suppressed);
    if (oldSelection && oldSelection != widget->selectionModel())
        delete oldSelection;
    delete oldModel;
}

// Fills both column mappings and the headers: dataset ids 7, 9, 12 become columns 0, 1, 2. The row
// count comes from the attribute layers when there are any, otherwise from the data source.
void MAbstractTable::BuildTable(MAttributes* layers)
{
    WaitCursor wait;
    mDataSet2LogColMap.clear();
    mLogCol2DataSet = dataSource->GetDatasetIds();
    const int objects = layers ? layers->GetSize() : int(dataSource->GetObjectCount());
    auto* newModel = new QStandardItemModel(objects, mLogCol2DataSet.size());
    for (int c = 0; c < mLogCol2DataSet.size(); ++c) {
        newModel->setHeaderData(c, Qt::Horizontal, dataSource->GetDisplayName(int(mLogCol2DataSet.at(c))),
                                Qt::EditRole);
        mDataSet2LogColMap.insert(mLogCol2DataSet.at(c), c);
    }
    InstallModel(newModel);

    // The shared selection as it stands, without sending it back.
    const QAbstractItemView::SelectionMode mode = widget->selectionMode();
    widget->setSelectionMode(QAbstractItemView::MultiSelection);
    widget->SetSuppress(true);
    QList<int> rows;
    // Attribute 1 is the selection. A null layers pointer ends the loop at once and leaves the
    // table with nothing selected.
    for (int i = 0; layers && i < objects; ++i)
        if (layers->GetAttribute(1, unsigned(i))) {
            rows << i;
            selectedIds.insert(i);
        }
    if (!rows.isEmpty())
        widget->selectionModel()->select(Rows(*model, rows), QItemSelectionModel::Select);
    widget->SetSuppress(false);
    widget->setSelectionMode(mode);
}

void MAbstractTable::Repaint() { widget->viewport()->update(); }

void MAbstractTable::CloseWindow()
{
    // A parent widget, when there is one, is the frame around the window and is closed in its
    // place.
    QWidget* frame = view->parentWidget();
    (frame ? frame : static_cast<QWidget*>(view))->close();
}

// Selection.

void MAbstractTable::AttributeChanged(const changedAttributes& change)
{
    if (change.attribute != 1)
        return;
    for (uint id : change.ids)
        pendingIds << int(id);
}

// Applies the queued ids. Each one's state is read now, not when it was queued, so an id queued
// twice or toggled back still ends up right.
bool MAbstractTable::UpdateView()
{
    MAttributes* layers = GetAttributes();
    const QAbstractItemView::SelectionMode mode = widget->selectionMode();
    widget->setSelectionMode(QAbstractItemView::MultiSelection);
    QScrollBar* bar = widget->horizontalScrollBar();
    const int slider = bar ? bar->sliderPosition() : 0;

    // A primary selector's grid is where the selection was made and shows it already, so just
    // selectedIds is updated. In the other case the rows are marked as well.
    const bool primary = IsPrimarySelector();
    QList<int> toSelect;
    QList<int> toDeselect;
    for (int id : qAsConst(pendingIds)) {
        // An id with no row in the model is dropped, as there would be nothing to mark.
        if (id < 0 || id >= model->rowCount())
            continue;
        if (layers && layers->GetAttribute(1, unsigned(id))) {
            selectedIds.insert(id);
            if (!primary)
                toSelect << id;
        } else {
            selectedIds.remove(id);
            if (!primary)
                toDeselect << id;
        }
    }
    widget->SetSuppress(true);
    if (!toSelect.isEmpty())
        widget->selectionModel()->select(Rows(*model, toSelect), QItemSelectionModel::Select);
    if (!toDeselect.isEmpty())
        widget->selectionModel()->select(Rows(*model, toDeselect), QItemSelectionModel::Deselect);
    widget->SetSuppress(false);
    // The suppressed grid did not repaint the rows whose selection changed.
    if (!toSelect.isEmpty() || !toDeselect.isEmpty())
        widget->viewport()->update();

    // Puts the horizontal scroll position back, so that following a selection made elsewhere does
    // not shift the columns in sight.
    if (bar)
        bar->setSliderPosition(slider);
    pendingIds.clear();
    widget->setSelectionMode(mode);

    // The count shows in the table that leads the selection; for the others the empty message
    // clears the status bar.
    QString message;
    if (primary)
        message = selectedIds.size() == 1 ? tr("1 object selected")
                                          : QString::asprintf("%d objects selected", int(selectedIds.size()));
    view->statusBar()->showMessage(message);
    return false;
}

void MAbstractTable::ClearViewSelection()
{
    if (MAttributes* layers = GetAttributes())
        layers->SetAllAttribute(1, false);
    widget->SetSuppress(true);
    widget->clearSelection();
    widget->SetSuppress(false);
    selectedIds.clear();
}

// Toggles through the shared attributes rather than in the grid, then brings this table and the
// linked views up to date. Without attribute layers nothing happens.
void MAbstractTable::InvertSelection()
{
    MAttributes* layers = GetAttributes();
    if (!layers)
        return;
    QSet<unsigned> all;
    for (int i = 0; i < layers->GetSize(); ++i)
        all.insert(unsigned(i));
    layers->ToggleAttributeIds(1, all);
    // UpdateView leaves a primary selector's rows alone, so the status is dropped for this one
    // call to get the toggled rows marked, and taken back before the linked views update.
    PrimarySelectorStatusChanged(false);
    UpdateView();
    PrimarySelectorStatusChanged(true);
    UpdateLinkedViews();
}

// Reactions to the data model.

void MAbstractTable::columnMoved(int, int fromIndex, int toIndex)
{
    if (fromIndex == toIndex)
        return;
    // A move can bring other columns on screen, so the held cells are given back and the next
    // paint works out afresh what is visible.
    widget->ReleaseVisibleData();
    Repaint();
}

void MAbstractTable::DatasetsAddedSlot(const QList<DataId>& ids, bool)
{
    widget->ReleaseVisibleData();
    for (const DataId& id : ids) {
        // Skips ids that already have a column, including one listed twice, and ids the data
        // source has no dataset for.
        if (mDataSet2LogColMap.contains(id) || !dataSource->GetDataset(int(id)))
            continue;
        // The new column goes to the end, so its index equals the position at which the id is
        // appended to mLogCol2DataSet.
        const int column = widget->horizontalHeader()->count();
        model->insertColumn(column);
        model->setHeaderData(column, Qt::Horizontal, dataSource->GetDisplayName(int(id)), Qt::EditRole);
        mLogCol2DataSet << id;
        mDataSet2LogColMap.insert(id, column);
    }
    Repaint();
}

void MAbstractTable::DatasetsDyingSlot(const QList<DataId>& ids)
{
    widget->ReleaseVisibleData();
    // Ids without a column are passed over; the others all go, and the model is always rebuilt,
    // so that no column is left showing a dataset that is being deleted.
    for (const DataId& id : ids) {
        auto it = mDataSet2LogColMap.find(id);
        if (it == mDataSet2LogColMap.end())
            continue;
        const int column = it.value();
        mDataSet2LogColMap.erase(it);
        VELT_ASSERT(column >= 0 && column < mLogCol2DataSet.size() && mLogCol2DataSet.at(column) == id);
        mLogCol2DataSet.removeAt(column);
        // Closes the gap at once, since the next id is looked up in the same map. With ids 7, 9,
        // 12 in columns 0, 1, 2, removing 7 moves 9 to 0 and 12 to 1, where a following removal of
        // 12 finds it.
        for (auto m = mDataSet2LogColMap.begin(); m != mDataSet2LogColMap.end(); ++m)
            if (m.value() > column)
                --m.value();
    }
    auto* newModel = new QStandardItemModel(int(dataSource->GetObjectCount()), mLogCol2DataSet.size());
    for (int c = 0; c < mLogCol2DataSet.size(); ++c)
        newModel->setHeaderData(c, Qt::Horizontal, dataSource->GetDisplayName(int(mLogCol2DataSet.at(c))),
                                Qt::EditRole);
    InstallModel(newModel);
    Repaint();
}

void MAbstractTable::DatasetsChangedSlot(const QList<DataId>& ids)
{
    widget->ReleaseVisibleData();
    for (const DataId& id : ids) {
        auto it = mDataSet2LogColMap.constFind(id);
        if (it != mDataSet2LogColMap.constEnd())
            model->setHeaderData(it.value(), Qt::Horizontal, dataSource->GetDisplayName(int(id)), Qt::EditRole);
    }
    // The object count may have changed along with the datasets, so the rows follow it.
    model->setRowCount(int(dataSource->GetObjectCount()));
    Repaint();

    const TimeStamp bounds = geography->GetTimeBounds();
    qint64 start = 0;
    qint64 end = 0;
    view->GetTimeRange(start, end);
    if (bounds.startTime == start && bounds.endTime == end)
        return;
    // One unit is one second in the date and time formats, and 1 for plain numbers alike.
    const qint64 first = bounds.inclusiveStart ? bounds.startTime : bounds.startTime + 1;
    const qint64 last = bounds.inclusiveEnd ? bounds.endTime : bounds.endTime - 1;
    view->SetTableTimeRange(first, last);
}

// Precondition: the dataset has a column. The name comes from the geography that the id refers to
// when the controller knows it, otherwise from the table's own data source.
void MAbstractTable::DatasetNameChangedSlot(const DataId& id, const QString&)
{
    auto it = mDataSet2LogColMap.constFind(id);
    VELT_ASSERT_MSG(it != mDataSet2LogColMap.constEnd(), "it != mDataSet2LogColMap.end()");
    MGeoData* owner = InstalledController() ? InstalledController()->GetGeoData().value(id.GeoId(), nullptr) : nullptr;
    MDataSource* source = owner ? owner->GetDataSource() : dataSource;
    model->setHeaderData(it.value(), Qt::Horizontal, source->GetDisplayName(int(id)), Qt::EditRole);
    widget->resizeColumnToContents(it.value());
}

// Gives the cells back without a repaint, which would load them again; ResumeDataUsageSlot asks
// for that repaint once the data may be used.
void MAbstractTable::SuspendDataUsageSlot(MDataSource* source)
{
    if (source == dataSource)
        widget->ReleaseVisibleData();
}

void MAbstractTable::ResumeDataUsageSlot(MDataSource* source)
{
    if (source == dataSource)
        Repaint();
}

void MAbstractTable::ObjectsWillBeRemovedSlot(int geographyId, const QSet<int>& objects)
{
    if (!geography || geographyId != geography->GetId())
        return;
    // Removal suspends data usage first, so normally nothing is held here; a table that still
    // holds cells gives them back rather than keep rows that are about to go.
    widget->ReleaseVisibleData();
    QSet<int> kept;
    QList<int> removed = objects.values();
    // A QSet has no order, and the binary search below needs the removed ids ascending.
    std::sort(removed.begin(), removed.end());
    for (int id : qAsConst(selectedIds)) {
        if (objects.contains(id))
            continue;
        // Each kept id drops by the number of removed ids below it. With 2, 5, 7 selected and 3, 5
        // removed, 2 stays 2, 5 is dropped and 7 becomes 5.
        kept.insert(id - int(std::lower_bound(removed.begin(), removed.end(), id) - removed.begin()));
    }
    selectedIds = kept;
    // Queued ids use the old numbering and would point at the wrong rows after the removal.
    pendingIds.clear();
    widget->RemoveObjectRows(objects);
    if (model->rowCount() == 0)
        CloseWindow();
}

void MAbstractTable::GeographyDying(MGeoData* dying)
{
    // Compares data sources, not pointers, so the table also closes for another geography object
    // that shares its source.
    if (!dying || dying->GetDataSource() != dataSource)
        return;
    widget->ReleaseVisibleData();
    // Set before closing, so that the flag already stands for whatever the close sets off.
    geographyGone = true;
    CloseWindow();
}
