/*
 * Shows import columns as a two-level tree, where a top-level row is either a dataset or a group
 * and a group's children are datasets. Rows are grouped, reordered, dragged, renamed and given
 * time stamps here; a row that is not a DatasetItem counts as a group. mGroupNames holds the last
 * accepted name of each group, and a group that loses its last member is deleted through
 * DeleteGroup so that no stale pointer stays behind. Most commands start from SplitSelection,
 * while Rename and Edit act on mContextItem, which the context menu sets first. Dragging passes
 * row addresses within this one widget, and they are checked against the live tree before use.
 */
#include "dialogs/DBFDatasetView.h"

#include "ApplicationNames.h"
#include "dialogs/DatasetItem.h"
#include "dialogs/ImportTimeFormat.h"
#include "dialogs/TimeStampDlg.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSet>

#include <algorithm>

// The same format name is used to write the drag payload, to test it on entry and to read it back.
const char* const DBFDatasetView::mimeType = "application/Glimmerax-treeitem";

namespace {

void Warn(const QString& text) { QMessageBox::warning(QApplication::activeWindow(), applicationName, text); }

// Rows of one parent next to each other, in index order (descending for downward moves).
template <typename Row>
void OrderByPosition(QList<Row*>& rows, const QTreeWidget& tree, bool up)
{
    auto key = [&tree](QTreeWidgetItem* row) {
        QTreeWidgetItem* parent = row->parent();
        const int parentIndex = parent ? tree.indexOfTopLevelItem(parent) : -1;
        const int index = parent ? parent->indexOfChild(row) : tree.indexOfTopLevelItem(row);
        return std::make_pair(parentIndex, index);
    };
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const auto ka = key(a);
        const auto kb = key(b);
        if (ka.first != kb.first)
            return ka.first < kb.first;
        return up ? ka.second < kb.second : ka.second > kb.second;
    });
}

} // namespace

DBFDatasetView::DBFDatasetView(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({ tr("Datasets"), tr("Time stamps") });
    setLineWidth(1);
    // The row order is the user's own; automatic sorting would undo moves and insertions at a
    // given index.
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Needed for customContextMenuRequested to be emitted.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &DBFDatasetView::itemDoubleClicked);
    connect(this, &QWidget::customContextMenuRequested, this, &DBFDatasetView::contextMenuRequested);
    connect(this, &QTreeWidget::itemChanged, this, &DBFDatasetView::itemChanged);
}

DBFDatasetView::Selection DBFDatasetView::SplitSelection() const
{
    Selection selection;
    for (QTreeWidgetItem* item : selectedItems()) {
        if (auto* dataset = dynamic_cast<DatasetItem*>(item))
            selection.datasets.append(dataset);
        else
            selection.groups.append(item);
    }
    return selection;
}

// Returns the longest prefix that all names share, compared between neighbours. For "Pop1990" and
// "Pop2000" the lengths 1 to 3 match and length 4 differs, giving "Pop". Identical names end the
// loop once the length exceeds the name. At least two rows are required, as otherwise nothing is
// compared and the loop has no exit.
QString DBFDatasetView::ProposedGroupName(const QList<DatasetItem*>& rows) const
{
    const QString first = rows.front()->text(0);
    for (int i = 1;; ++i)
        for (int k = 1; k < rows.size(); ++k) {
            const QString a = rows[k - 1]->text(0);
            const QString b = rows[k]->text(0);
            if (b.size() < i || a.left(i) != b.left(i))
                return first.left(i - 1);
        }
}

// Returns an empty string when the user cancels or enters nothing, which Group treats as giving
// up. A taken proposal gets a number from 2 upwards: "Pop" becomes "Pop2", or "Pop3" if that is
// taken as well. Names are checked against all top-level rows, and a taken one brings the question
// back with the initial text.
QString DBFDatasetView::AskGroupName(const QString& proposal) const
{
    QSet<QString> taken;
    for (int i = 0; i < topLevelItemCount(); ++i)
        taken.insert(topLevelItem(i)->text(0));
    QString initial = proposal;
    if (taken.contains(initial))
        for (int n = 2;; ++n)
            if (!taken.contains(proposal + QString::number(n))) {
                initial = proposal + QString::number(n);
                break;
            }
    for (;;) {
        QInputDialog input(nullptr,
                           Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        input.setWindowTitle(tr("Dataset name"));
        input.setLabelText(tr("Enter a dataset name:"));
        input.setTextValue(initial);
        if (input.exec() != QDialog::Accepted || input.textValue().isEmpty())
            return QString();
        if (!taken.contains(input.textValue()))
            return input.textValue();
        Warn(tr("That name is already used by another dataset or group"));
    }
}

// Detaches the row without deleting it. The caller owns it until it is inserted again, and its
// selection is lost on the way.
void DBFDatasetView::TakeOut(QTreeWidgetItem* item)
{
    if (QTreeWidgetItem* parent = item->parent())
        parent->removeChild(item);
    else
        takeTopLevelItem(indexOfTopLevelItem(item));
}

// Deleting a tree item also deletes its children, so callers must move the members out first. The
// name entry and the context pointer are dropped before the delete because both refer to the group
// by address.
void DBFDatasetView::DeleteGroup(QTreeWidgetItem* group)
{
    mGroupNames.remove(group);
    if (mContextItem == group)
        mContextItem = nullptr;
    delete group;
}

// Changes only flags and text colour, gray inside a group and black at the top level; the caller
// has already inserted the row.
void DBFDatasetView::PlaceAtTop(QTreeWidgetItem* item, bool grouped)
{
    item->setFlags(rowFlags);
    item->setForeground(0, grouped ? QBrush(Qt::gray) : QBrush(Qt::black));
}

void DBFDatasetView::Group()
{
    const Selection selection = SplitSelection();
    if (!selection.groups.isEmpty() || selection.datasets.size() < 2)
        return;
    // Comparing each row with the one before it is enough to show that all types are equal.
    for (int i = 1; i < selection.datasets.size(); ++i)
        if (selection.datasets[i]->mColumn.dataType != selection.datasets[i - 1]->mColumn.dataType) {
            Warn(tr("These datasets can't be grouped because they're not all the same data type"));
            return;
        }
    const QString name = AskGroupName(ProposedGroupName(selection.datasets));
    if (name.isEmpty())
        return;
    DatasetItem* first = selection.datasets.front();
    // The new group takes the place of the first selected dataset, or of the group that dataset is
    // in. With A, B, C at the top level and B, C selected, the result is A followed by the group.
    // The index is read before any row is taken out, while the anchor is still in the tree.
    QTreeWidgetItem* anchor = first->parent() ? first->parent() : first;
    auto* group = new QTreeWidgetItem;
    group->setText(0, name);
    group->setFlags(rowFlags);
    // Registered before insertion, so that itemChanged already knows the group when later edits
    // arrive.
    mGroupNames.insert(group, name);
    insertTopLevelItem(indexOfTopLevelItem(anchor), group);
    QSet<QTreeWidgetItem*> leftGroups;
    for (DatasetItem* row : selection.datasets) {
        if (row->parent())
            leftGroups.insert(row->parent());
        TakeOut(row);
        group->addChild(row);
        PlaceAtTop(row, true);
    }
    // Emptied groups are deleted only after all rows have moved, since several rows may come from
    // the same one.
    for (QTreeWidgetItem* old : leftGroups)
        if (old->childCount() == 0)
            DeleteGroup(old);
    group->setExpanded(true);
}

// Works on a copy of the selection, because moving rows changes it. A group may be deleted while
// its address is still in that copy, so the deleted set is consulted before an item is touched.
void DBFDatasetView::Ungroup()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QSet<QTreeWidgetItem*> deleted;
    for (QTreeWidgetItem* item : selected) {
        if (deleted.contains(item))
            continue;
        if (auto* dataset = dynamic_cast<DatasetItem*>(item)) {
            QTreeWidgetItem* group = dataset->parent();
            if (!group || deleted.contains(group))
                continue;
            group->removeChild(dataset);
            // The dataset goes in just before its group, which shifts the group down by one. Two
            // members leaving a group at index 4 therefore land at 4 and 5, in the order they are
            // handled.
            insertTopLevelItem(indexOfTopLevelItem(group), dataset);
            PlaceAtTop(dataset, false);
            dataset->setSelected(true);
            if (group->childCount() == 0) {
                deleted.insert(group);
                DeleteGroup(group);
            }
            continue;
        }
        if (item->parent() || item->childCount() == 0)
            continue;
        // The members are taken out before the group is deleted and inserted from its index
        // onwards, so they keep their order. A member that was selected as well has no parent by
        // its own turn and is skipped.
        const QList<QTreeWidgetItem*> members = item->takeChildren();
        int position = indexOfTopLevelItem(item);
        for (QTreeWidgetItem* member : members) {
            insertTopLevelItem(position++, member);
            PlaceAtTop(member, false);
            member->setSelected(true);
        }
        deleted.insert(item);
        DeleteGroup(item);
    }
}

// Moves the selected rows one place within their own parent; datasets do not cross group borders.
// When the first row handled for a parent is already at the edge, the other selected datasets of
// that parent stay too, so the selection keeps its shape.
void DBFDatasetView::MoveItems(bool up)
{
    Selection selection = SplitSelection();
    OrderByPosition(selection.datasets, *this, up);
    OrderByPosition(selection.groups, *this, up);
    QSet<QTreeWidgetItem*> blocked; // parents whose edge row did not move; null for the top level
    for (DatasetItem* row : selection.datasets) {
        QTreeWidgetItem* parent = row->parent();
        if (blocked.contains(parent))
            continue;
        const int index = parent ? parent->indexOfChild(row) : indexOfTopLevelItem(row);
        const int count = parent ? parent->childCount() : topLevelItemCount();
        if ((up && index == 0) || (!up && index == count - 1)) {
            blocked.insert(parent);
            continue;
        }
        TakeOut(row);
        if (parent)
            parent->insertChild(index + (up ? -1 : 1), row);
        else
            insertTopLevelItem(index + (up ? -1 : 1), row);
        row->setSelected(true);
    }
    // Groups share the top level with ungrouped datasets, so they stay put when those were
    // blocked.
    if (blocked.contains(nullptr))
        return;
    for (QTreeWidgetItem* group : selection.groups) {
        const int index = indexOfTopLevelItem(group);
        if ((up && index == 0) || (!up && index == topLevelItemCount() - 1))
            return;
        // Taking an item out of the tree loses its expanded and selected state, so both are
        // restored afterwards.
        const bool expanded = group->isExpanded();
        takeTopLevelItem(index);
        insertTopLevelItem(index + (up ? -1 : 1), group);
        group->setExpanded(expanded);
        group->setSelected(true);
    }
}

void DBFDatasetView::MoveItemUp() { MoveItems(true); }

void DBFDatasetView::MoveItemDown() { MoveItems(false); }

// Remembers the rows, not their stamps, so a stamp edited between copy and paste is pasted with
// its new value. One selected group stands for its members; with several groups selected the copy
// list ends up empty.
void DBFDatasetView::CopyTimeStamps()
{
    mCopiedItems.clear();
    const Selection selection = SplitSelection();
    if (selection.groups.size() == 1) {
        for (int i = 0; i < selection.groups.front()->childCount(); ++i)
            if (auto* member = dynamic_cast<DatasetItem*>(selection.groups.front()->child(i)))
                mCopiedItems.append(member);
    } else if (selection.groups.isEmpty()) {
        mCopiedItems = selection.datasets;
    }
}

void DBFDatasetView::PasteTimeStamps()
{
    const int n = mCopiedItems.size();
    if (n == 0)
        return;
    const Selection selection = SplitSelection();
    // All stamps are read before any is written, because the targets may include the copied rows
    // themselves.
    QList<TimeStamp> stamps;
    for (DatasetItem* copied : mCopiedItems)
        stamps.append(copied->mColumn.stamp);
    if (selection.groups.size() == 1) {
        QTreeWidgetItem* group = selection.groups.front();
        // A group is filled completely, with the last stamp repeated: two copied stamps s0, s1 on
        // four members give s0, s1, s1, s1. Plain datasets below are paired one to one, and those
        // beyond the copied count keep their stamps.
        for (int i = 0; i < group->childCount(); ++i)
            if (auto* member = dynamic_cast<DatasetItem*>(group->child(i)))
                member->SetTimeStamp(stamps[std::min(i, n - 1)], mTimeFormat);
        return;
    }
    for (int i = 0; i < selection.datasets.size() && i < n; ++i)
        selection.datasets[i]->SetTimeStamp(stamps[i], mTimeFormat);
}

// The dialog starts from the stamp of the one item, and its result goes to every target.
// Cancelling changes nothing.
bool DBFDatasetView::EditStamp(DatasetItem* item, const QList<DatasetItem*>& targets)
{
    TimeStampDlg dialog(mTimeFormat, item->text(0) + tr(" time stamp"), item->mColumn.stamp);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (DatasetItem* target : targets)
        target->SetTimeStamp(dialog.mTimeStamp, mTimeFormat);
    return true;
}

void DBFDatasetView::Edit()
{
    if (auto* dataset = dynamic_cast<DatasetItem*>(mContextItem))
        EditStamp(dataset, { dataset });
}

// The editable flag is set only while the editor is being opened, so the other edit triggers do
// not start a rename. Changing flags emits itemChanged too, which is harmless to group names
// because the text is still the same.
void DBFDatasetView::OpenEditor(QTreeWidgetItem* item)
{
    const Qt::ItemFlags flags = item->flags();
    item->setFlags(flags | Qt::ItemIsEditable);
    editItem(item, 0);
    item->setFlags(flags & ~Qt::ItemIsEditable);
}

void DBFDatasetView::itemDoubleClicked(QTreeWidgetItem* item, int column)
{
    if (!item)
        return;
    if (column == 0) {
        // Double-clicking the name renames top-level rows only; a member of a group does nothing
        // here.
        if (!item->parent())
            OpenEditor(item);
        return;
    }
    if (auto* dataset = dynamic_cast<DatasetItem*>(item)) {
        // The stamp goes to all selected datasets, and to the clicked one even if it is not among
        // them.
        QList<DatasetItem*> targets = SplitSelection().datasets;
        if (!targets.contains(dataset))
            targets.append(dataset);
        EditStamp(dataset, targets);
    }
}

void DBFDatasetView::Rename()
{
    if (mContextItem)
        OpenEditor(mContextItem);
}

// Datasets are not in mGroupNames and leave at once. For a group, mGroupNames still holds the old
// name at this point, which is what allows a clash to be undone.
void DBFDatasetView::itemChanged(QTreeWidgetItem* item, int)
{
    if (!mGroupNames.contains(item))
        return;
    const QString text = item->text(0);
    for (auto other = mGroupNames.cbegin(); other != mGroupNames.cend(); ++other)
        if (other.key() != item && other.value() == text) {
            Warn(tr("This name is already in use."));
            // This setText triggers the slot again, but with the stored name, which no other group
            // has, so the nested call ends without a warning.
            item->setText(0, mGroupNames.value(item));
            return;
        }
    mGroupNames[item] = text;
}

void DBFDatasetView::contextMenuRequested(const QPoint& point)
{
    // Set before the menu is built, because Rename and Edit read it when their action runs. It is
    // null when the click was on empty space, and then neither action is offered.
    mContextItem = itemAt(point);
    const Selection selection = SplitSelection();
    int topLevelSelected = 0;
    int topLevelDatasets = 0;
    bool groupedDataset = false;
    for (QTreeWidgetItem* item : selectedItems())
        if (!item->parent())
            ++topLevelSelected;
    for (DatasetItem* dataset : selection.datasets) {
        if (dataset->parent())
            groupedDataset = true;
        else
            ++topLevelDatasets;
    }
    QMenu menu;
    if (mContextItem && topLevelSelected == 1)
        menu.addAction(tr("Rename"), this, &DBFDatasetView::Rename);
    if (dynamic_cast<DatasetItem*>(mContextItem))
        menu.addAction(tr("Edit time stamp"), this, &DBFDatasetView::Edit);
    if (topLevelDatasets > 1)
        menu.addAction(tr("Group selected datasets"), this, &DBFDatasetView::Group);
    if (groupedDataset)
        menu.addAction(tr("Ungroup selected datasets"), this, &DBFDatasetView::Ungroup);
    if (selection.groups.isEmpty() && !selection.datasets.isEmpty()) {
        const int n = selection.datasets.size();
        menu.addAction(n == 1 ? tr("Copy time stamp") : tr("Copy time stamps (%1 items)").arg(n), this,
                       &DBFDatasetView::CopyTimeStamps, QKeySequence(tr("Ctrl+C")));
    }
    if (selection.groups.size() == 1 && selection.datasets.isEmpty()) {
        menu.addAction(tr("Ungroup"), this, &DBFDatasetView::Ungroup);
        const int n = selection.groups.front()->childCount();
        menu.addAction(n == 1 ? tr("Copy group time stamp") : tr("Copy group time stamps (%1 items)").arg(n), this,
                       &DBFDatasetView::CopyTimeStamps, QKeySequence(tr("Ctrl+C")));
    }
    // A paste needs something copied and a target that PasteTimeStamps accepts: a single group or
    // some datasets.
    if (!mCopiedItems.isEmpty() && (selection.groups.size() == 1 || !selection.datasets.isEmpty()))
        menu.addAction(tr("Paste time stamps"), this, &DBFDatasetView::PasteTimeStamps, QKeySequence(tr("Ctrl+V")));
    if (!menu.isEmpty())
        menu.exec(viewport()->mapToGlobal(point));
}

void DBFDatasetView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_C)
            CopyTimeStamps();
        else if (event->key() == Qt::Key_V)
            PasteTimeStamps();
    }
    QTreeWidget::keyPressEvent(event);
}

// The base class runs first, so the selection is already updated when a drag later reads it.
// Pressing outside a row does not arm a drag.
void DBFDatasetView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    QTreeWidgetItem* item = itemAt(event->pos());
    if (item && visualItemRect(item).contains(event->pos())) {
        mDragStartPos = event->pos();
        mDragArmed = true;
    }
}

void DBFDatasetView::mouseReleaseEvent(QMouseEvent*) { mDragArmed = false; }

// A drag carries either datasets alone or exactly one group; any other mix starts nothing. The
// payload is a 32-bit count followed by one 64-bit address per row, in the machine's byte order,
// and DraggedRows must read the same layout.
void DBFDatasetView::mouseMoveEvent(QMouseEvent* event)
{
    // Only a press on a row starts a drag, once the pointer has moved far enough.
    if (!mDragArmed || (event->pos() - mDragStartPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed before the drag runs, so one press starts at most one drag.
    mDragArmed = false;
    if (!itemAt(mDragStartPos))
        return;
    const Selection selection = SplitSelection();
    QList<QTreeWidgetItem*> dragged;
    if (!selection.datasets.isEmpty() && selection.groups.isEmpty())
        for (DatasetItem* row : selection.datasets)
            dragged.append(row);
    else if (selection.groups.size() == 1 && selection.datasets.isEmpty())
        dragged = selection.groups;
    else
        return;
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream.setByteOrder(QSysInfo::ByteOrder == QSysInfo::BigEndian ? QDataStream::BigEndian
                                                                   : QDataStream::LittleEndian);
    stream << qint32(dragged.size());
    for (QTreeWidgetItem* row : dragged)
        stream << quint64(reinterpret_cast<quintptr>(row));
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(mimeType), payload);
    // The drag object takes ownership of the mime data, and its source is this widget, which the
    // drop handlers compare against.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

// The result is all or nothing: a bad count, a short payload, an unknown address or a repeated one
// gives an empty list, which AcceptsDrop refuses. An address is turned into a pointer only after
// it was found in the live set, which covers both levels of the tree.
QList<QTreeWidgetItem*> DBFDatasetView::DraggedRows(const QMimeData* data) const
{
    // The payload names rows by address: each must be a row of this tree now, or none is taken.
    QSet<quintptr> live;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = topLevelItem(i);
        live.insert(reinterpret_cast<quintptr>(top));
        for (int k = 0; k < top->childCount(); ++k)
            live.insert(reinterpret_cast<quintptr>(top->child(k)));
    }
    QByteArray payload = data->data(QString::fromLatin1(mimeType));
    QDataStream stream(&payload, QIODevice::ReadOnly);
    stream.setByteOrder(QSysInfo::ByteOrder == QSysInfo::BigEndian ? QDataStream::BigEndian
                                                                   : QDataStream::LittleEndian);
    qint32 count = 0;
    stream >> count;
    if (count <= 0 || count > live.size())
        return {};
    QList<QTreeWidgetItem*> rows;
    for (qint32 i = 0; i < count; ++i) {
        quint64 address = 0;
        stream >> address;
        if (stream.status() != QDataStream::Ok || !live.contains(quintptr(address)))
            return {};
        QTreeWidgetItem* row = reinterpret_cast<QTreeWidgetItem*>(quintptr(address));
        if (rows.contains(row))
            return {};
        rows.append(row);
    }
    return rows;
}

// A drop onto one of the dragged rows is refused. A group can be dropped only on a top-level row,
// so groups are never nested by dragging.
bool DBFDatasetView::AcceptsDrop(const QList<QTreeWidgetItem*>& dragged, QTreeWidgetItem* target) const
{
    if (dragged.isEmpty() || !target || dragged.contains(target))
        return false;
    auto* firstDataset = dynamic_cast<DatasetItem*>(dragged.front());
    if (!firstDataset)
        return dragged.size() == 1 && !target->parent();
    // Rows landing in a group keep its members of one data type.
    QTreeWidgetItem* group = dynamic_cast<DatasetItem*>(target) ? target->parent() : target;
    // The target is a dataset at the top level, where types may be mixed.
    if (!group)
        return true;
    // Dragged members are left out when the group's type is determined. If none remain, the type
    // stays -1 and the first dragged row sets it, so the rest must match that one.
    int type = -1;
    for (int i = 0; i < group->childCount(); ++i)
        if (auto* member = dynamic_cast<DatasetItem*>(group->child(i)); member && !dragged.contains(member))
            type = member->mColumn.dataType;
    for (QTreeWidgetItem* row : dragged) {
        auto* dataset = dynamic_cast<DatasetItem*>(row);
        if (!dataset)
            return false;
        if (type == -1)
            type = dataset->mColumn.dataType;
        if (dataset->mColumn.dataType != type)
            return false;
    }
    return true;
}

void DBFDatasetView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(mimeType)) && event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

// Repeats the full check on each move, so the cursor shows whether the row under it would take the
// drop.
void DBFDatasetView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this && AcceptsDrop(DraggedRows(event->mimeData()), itemAt(event->pos())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DBFDatasetView::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->pos());
    const QList<QTreeWidgetItem*> dragged =
        event->source() == this ? DraggedRows(event->mimeData()) : QList<QTreeWidgetItem*>();
    if (!AcceptsDrop(dragged, target)) {
        event->ignore();
        return;
    }
    QTreeWidgetItem* targetParent = target->parent();
    // The index is taken before the dragged rows are removed. With A, B, C, D, dropping A on C
    // uses index 2 and gives B, C, A, D, so a row moved down lands after the target; dropping D on
    // B uses 1 and gives A, D, B, C, so a row moved up lands before it.
    int position = targetParent ? targetParent->indexOfChild(target) : indexOfTopLevelItem(target);
    QSet<QTreeWidgetItem*> leftGroups;
    for (QTreeWidgetItem* row : dragged) {
        if (row->parent())
            leftGroups.insert(row->parent());
        TakeOut(row);
    }
    // Datasets dropped on a group's own row become its first members. Otherwise the rows become
    // siblings of the target.
    const bool intoGroup = !dynamic_cast<DatasetItem*>(target) && dynamic_cast<DatasetItem*>(dragged.front());
    QTreeWidgetItem* parent = intoGroup ? target : targetParent;
    if (intoGroup)
        position = 0;
    for (QTreeWidgetItem* row : dragged) {
        const int count = parent ? parent->childCount() : topLevelItemCount();
        // Removing rows may have shortened the list. Dropping A and B on D in A, B, C, D starts at
        // 3 with two rows left, so A goes in at 2 and B at 3, giving C, D, A, B.
        const int at = std::min(position++, count);
        if (parent)
            parent->insertChild(at, row);
        else
            insertTopLevelItem(at, row);
        // Only datasets change flags and colour with their new level; a moved group keeps its own.
        if (dynamic_cast<DatasetItem*>(row)) {
            row->setFlags(intoGroup ? rowFlags : target->flags());
            row->setForeground(0, parent ? QBrush(Qt::gray) : QBrush(Qt::black));
        }
    }
    // Done after the insertion, because dropping all members of a group onto that group empties it
    // for a moment and fills it again.
    for (QTreeWidgetItem* old : leftGroups)
        if (old->childCount() == 0)
            DeleteGroup(old);
    event->acceptProposedAction();
}
