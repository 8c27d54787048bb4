/*
 * Shows geographies, datasets and folders as one tree and keeps it in step with the project's
 * data. Notices from the services and the geographies add, rename and delete entries, while the
 * user's edits and drops go through the entries to the data sources. Two tables lead from ids to
 * entries. mFilling marks text changes made by the code, so that they are not taken for renames,
 * and mAdjustingSelection holds off the selection rules. Save() and Restore() share one
 * depth-first layout, and Restore() then adds whatever the record did not name.
 */
#include "dataview/MDataView.h"

#include "ApplicationNames.h"
#include "base/ProgramServices.h"
#include "Kestrels.h"
#include "dataview/MDataSetItem.h"
#include "MDataSource.h"
#include "dataview/MDataViewFolderItem.h"
#include "MGeoData.h"
#include "geography/MGeoVectorData.h"
#include "dataview/MGeographyItem.h"
#include "MVectorDataSource.h"
#include "methods/MethodsInterface.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QApplication>
#include <QCursor>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>

const char* const MDataView::datasetMimeType = "application/Glimmerax-DataId";
const char* const MDataView::geographyMimeType = "application/Glimmerax-GeoId";
const char* const MDataView::folderMimeType = "application/Glimmerax-Folder";

// A replaceable function that carries out the drag. StartDrag() relies on it returning only when
// the drag has ended, as it forgets the dragged entries right afterwards.
std::function<void(QDrag*)> MDataView::dragRunner = [](QDrag* drag) { drag->exec(Qt::MoveAction); };

namespace {

// Each node of the record takes at least its kind, text, icon and one more field.
constexpr qint64 minimumNodeBytes = 13;
// Deeper nesting than any arrangement a user makes: a damaged or forged record.
constexpr int maximumDepth = 200;

// The cache is keyed by the address of the path, not by its text. The argument must therefore be a
// literal or another string that stays in place unchanged; equal texts at two addresses merely
// give two cached icons.
QIcon Icon(const char* path)
{
    static QHash<const char*, QIcon> icons;
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.insert(path, QIcon(QString::fromLatin1(path)));
    return *it;
}

// An item without a parent has to be in a tree, since its position is then asked of the tree.
int IndexIn(QTreeWidgetItem* item)
{
    return item->parent() ? item->parent()->indexOfChild(item) : item->treeWidget()->indexOfTopLevelItem(item);
}

// Detaches the item with everything below it and deletes nothing. Until it is inserted again the
// caller owns it.
void Take(QTreeWidget* tree, QTreeWidgetItem* item)
{
    if (QTreeWidgetItem* parent = item->parent())
        parent->takeChild(parent->indexOfChild(item));
    else
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(item));
}

// A null parent stands for the top level.
void Insert(QTreeWidget* tree, QTreeWidgetItem* parent, int index, QTreeWidgetItem* item)
{
    if (parent)
        parent->insertChild(index, item);
    else
        tree->insertTopLevelItem(index, item);
}

bool IsKind(QTreeWidgetItem* item, MDataViewItem::Kind kind)
{
    const MDataViewItem* viewItem = MDataViewItem::Of(item);
    return viewItem && viewItem->GetKind() == kind;
}

bool Sound(const QDataStream& stream) { return stream.status() == QDataStream::Ok; }

} // namespace

MDataView::MDataView(ControllerBase* controller, QWidget* parent) : QTreeWidget(parent), mController(controller)
{
    setColumnCount(1);
    setHeaderLabels({ tr("Datasets") });
    setLineWidth(2);
    setSortingEnabled(false);
    setSelectionMode(ExtendedSelection);
    setRootIsDecorated(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    setEditTriggers(AllEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(InternalMove);
    setWindowTitle(tr("Data view"));
    connect(this, &QWidget::customContextMenuRequested, this, &MDataView::contextMenuRequested);
    connect(header(), &QWidget::customContextMenuRequested, this, &MDataView::headerContextMenuRequested);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &MDataView::selectionChanged);
    connect(this, &QTreeWidget::itemChanged, this, &MDataView::itemChanged);
    connect(this, &QTreeWidget::itemClicked, this, &MDataView::itemClicked);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &MDataView::itemDoubleClicked);
    // With a controller that is not a ProgramServices no notices are connected, and the view
    // learns of geographies only through direct calls such as Restore().
    if (auto* services = dynamic_cast<ProgramServices*>(controller)) {
        GeographyNotices* notices = &services->Notices();
        connect(notices, &GeographyNotices::NewGeographyCreated, this, &MDataView::NewGeographyCreatedSlot);
        connect(notices, &GeographyNotices::GeographyChanged, this, &MDataView::GeographyChanged);
        connect(notices, &GeographyNotices::GeographyDying, this, &MDataView::GeographyDying);
    }
    // Lets eventFilter() see when the surrounding widget is moved, resized, shown or hidden.
    if (parent)
        parent->installEventFilter(this);
}

// The items go while the tree can still hear of it.
MDataView::~MDataView() { Clear(); }

void MDataView::MarkProjectDirty() const
{
    if (mController)
        mController->MarkProjectDirty();
}

void MDataView::Clear()
{
    // clear() deletes entries that mSelection still points to. The guard keeps selectionChanged()
    // from working through those pointers in the meantime.
    mAdjustingSelection = true;
    clear();
    mAdjustingSelection = false;
    mSelection.clear();
    // mListened keeps its contents, because the geographies live on and still have this view as
    // their listener.
    mDatasetItems.clear();
    mGeographyItems.clear();
}

// A second entry for the same id takes the first one's place in the table. Unregister() therefore
// removes an id only while the table still points to the entry that goes.
void MDataView::Register(MDataSetItem* item) { mDatasetItems.insert(int(item->GetDataId()), item); }

void MDataView::Register(MGeographyItem* item, MGeoData* geography)
{
    mGeographyItems.insert(geography->GetId(), item);
}

void MDataView::Unregister(MDataViewItem* item)
{
    if (item->GetKind() == MDataViewItem::DatasetKind) {
        const int id = static_cast<MDataSetItem*>(item)->GetDataId();
        if (mDatasetItems.value(id) == item)
            mDatasetItems.remove(id);
    } else if (item->GetKind() == MDataViewItem::GeographyKind && item->GetGeography()) {
        const int id = item->GetGeography()->GetId();
        if (mGeographyItems.value(id) == item)
            mGeographyItems.remove(id);
    }
}

// The last comparison rules out an entry that is registered under the id but whose own geography
// is a different object or can no longer be found.
MGeographyItem* MDataView::FindGeographyItem(const MGeoData* geography) const
{
    MGeographyItem* item = geography ? mGeographyItems.value(geography->GetId(), nullptr) : nullptr;
    return item && item->GetGeography() == geography ? item : nullptr;
}

MDataSetItem* MDataView::FindDatasetItem(DataId id) const { return mDatasetItems.value(int(id), nullptr); }

QList<MDataViewItem*> MDataView::RememberedSelection() const { return mSelection; }

QList<DataId> MDataView::GetSelectedDatasets() const
{
    QList<DataId> ids;
    for (QTreeWidgetItem* item : selectedItems())
        if (IsKind(item, MDataViewItem::DatasetKind))
            ids.append(static_cast<MDataSetItem*>(MDataViewItem::Of(item))->GetDataId());
    return ids;
}

// Goes by the first geography entry in the selection. The result is -1 both when none is selected
// and when that entry's geography is gone.
int MDataView::GetSelectedGeographyId() const
{
    for (QTreeWidgetItem* item : selectedItems())
        if (IsKind(item, MDataViewItem::GeographyKind)) {
            MGeoData* geography = MDataViewItem::Of(item)->GetGeography();
            return geography ? geography->GetId() : -1;
        }
    return -1;
}

void MDataView::AddListener(MGeoData* geography)
{
    // The same geography can arrive from a notice, from Restore() and from ShowAllGeographies();
    // the set makes sure that it calls this view only once for each event.
    if (mListened.contains(geography))
        return;
    geography->AddListener(this);
    mListened.insert(geography);
    // The address has to leave the set with the object. Otherwise a later geography created at the
    // same address would count as listened to already, and its changes would go unnoticed.
    connect(geography, &QObject::destroyed, this, [this, geography] { mListened.remove(geography); });
}

QIcon MDataView::DatasetIcon(DataId id) const
{
    MGeoData* geography = mController ? mController->GetGeoData().value(id.GeoId(), nullptr) : nullptr;
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    // Callers must pass the id of a dataset that the project holds; a missing source or dataset is
    // an internal error here, not a case for a blank icon.
    VELT_ASSERT_MSG(source, "ds");
    const MDataset* dataset = source->GetDataset(id);
    VELT_ASSERT_MSG(dataset, "dset");
    if (!source->IsValid(id))
        return Icon(":/data view images/emptydata.png");
    // More than one realization selects the variants whose names end in 2, which exist for numbers
    // and texts only.
    const bool several = dataset->GetRealizationCount() > 1;
    const char* const decimal = several ? ":/data view images/decimaldata2.png" : ":/data view images/decimaldata.png";
    const char* const integer = several ? ":/data view images/integerdata2.png" : ":/data view images/integerdata.png";
    switch (dataset->GetDataType()) {
    case DataTypeCode::Decimal:
    case DataTypeCode::RasterDecimal: return Icon(decimal);
    case DataTypeCode::Integer:
    case DataTypeCode::RasterSigned:
    case DataTypeCode::RasterUnsigned: return Icon(integer);
    case DataTypeCode::Text:
        return Icon(several ? ":/data view images/stringdata2.png" : ":/data view images/stringdata.png");
    case DataTypeCode::RasterImage: return Icon(":/data view images/truecolordata.png");
    default:
        // A vector dataset of another type comes only from a damaged file.
        return Icon(source->GetType() == MDataSource::VectorSource ? ":/data view images/emptydata.png"
                                                                   : ":/data view images/raster.png");
    }
}

// Compares with children of every kind, not just folders. With children named Folder and Folder 2,
// a request for Folder gives Folder 3; a free name is returned unchanged.
QString MDataView::UniqueChildName(QTreeWidgetItem* parent, const QString& name)
{
    VELT_ASSERT_MSG(parent, "parent");
    QSet<QString> taken;
    for (int i = 0; i < parent->childCount(); ++i)
        taken.insert(parent->child(i)->text(0));
    if (!taken.contains(name))
        return name;
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 %2").arg(name).arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// Climbs from the item's parent to the nearest geography and puts each level in front, so the path
// reads from the top down and leaves out the item itself. A dataset in the folder Climate below
// dataset 7 gets the path 7, Climate.
QList<MDataset::pathLevel> MDataView::BuildHierarchyPath(QTreeWidgetItem* item)
{
    QList<MDataset::pathLevel> path;
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
        MDataViewItem* level = MDataViewItem::Of(up);
        if (!level || level->GetKind() == MDataViewItem::GeographyKind)
            break;
        MDataset::pathLevel entry;
        // PlaceDatasets() takes a null name as the sign of a dataset level, so a folder without a
        // text must still give a name that is not null.
        if (level->GetKind() == MDataViewItem::FolderKind)
            entry.name = up->text(0).isNull() ? QStringLiteral("") : up->text(0);
        else
            entry.number = static_cast<MDataSetItem*>(level)->GetDataId();
        path.prepend(entry);
    }
    return path;
}

// Goes down through folders but stops at each dataset it finds. Datasets nested below another
// dataset are not in the list, and neither is the item itself.
QList<MDataSetItem*> MDataView::CollectDatasetItems(QTreeWidgetItem* item)
{
    QList<MDataSetItem*> items;
    for (int i = 0; i < item->childCount(); ++i) {
        MDataViewItem* child = MDataViewItem::Of(item->child(i));
        if (child && child->GetKind() == MDataViewItem::DatasetKind)
            items.append(static_cast<MDataSetItem*>(child));
        else if (child && child->GetKind() == MDataViewItem::FolderKind)
            items += CollectDatasetItems(child);
    }
    return items;
}

void MDataView::WriteHierarchyPaths(const QList<MDataSetItem*>& items)
{
    // The first entry's source serves the whole list, so the entries must belong to one geography.
    // The paths are read from the tree, which means that the entries must already be in their new
    // places.
    MDataSource* source = items.isEmpty() ? nullptr : items.first()->GetDataSource();
    if (!source)
        return;
    for (MDataSetItem* item : items)
        source->SetHierarchyPath(item->GetDataId(), BuildHierarchyPath(item));
}

void MDataView::NewGeographyCreatedSlot(MGeoData* geography)
{
    AddListener(geography);
    MDataSource* source = geography->GetDataSource();
    const QList<DataId> ids = source ? source->GetDatasetIds() : QList<DataId>();
    const int count = topLevelItemCount();
    // The entry goes behind the last one. An empty tree has no preceding entry to name and needs
    // the other constructor.
    auto* item = count ? new MGeographyItem(this, topLevelItem(count - 1)) : new MGeographyItem(this);
    // mFilling is a counter rather than a flag, so that a fill inside another one does not end the
    // outer one.
    ++mFilling;
    item->setText(0, geography->GetName());
    // Has to happen before DatasetsAddedSlot() below, which finds the entry by its geography.
    item->SetGeography(geography);
    const bool dummy = geography->GetMetaData()[QStringLiteral("Usage")].toString() == QLatin1String("Dummy");
    if (dummy) {
        item->setIcon(0, Icon(":/data view images/quorvanta.png"));
    } else if (auto* vector = qobject_cast<MGeoVectorData*>(geography)) {
        // A store of no kind or of mixed kinds comes only from a damaged file: it goes without an
        // icon rather than stopping the program.
        const Kestrels* store = vector->GetKestrels();
        const int type = store ? store->GetGeographyType() : 0;
        const char* const icons[] = { nullptr, ":/data view images/point.png", ":/data view images/polygon.png",
                                      ":/data view images/line.png" };
        // The first element of the table is null and is not used; a type outside 1 to 3 leaves the
        // entry without an icon.
        if (type >= 1 && type <= 3)
            item->setIcon(0, Icon(icons[type]));
    } else {
        item->setIcon(0, Icon(":/data view images/raster.png"));
    }
    --mFilling;
    // The datasets of a dummy geography get no entries; ShowAllGeographies() passes them over in
    // the same way.
    if (!dummy && !ids.isEmpty())
        DatasetsAddedSlot(ids, false);
    item->setExpanded(false);
}

void MDataView::GeographyChanged(MGeoData*) {}

void MDataView::GeographyDying(MGeoData* geography)
{
    MGeographyItem* item = FindGeographyItem(geography);
    if (!item)
        return;
    // Asked before the deletion, which takes along everything below the entry, including entries
    // of other geographies that were dropped there.
    const bool rescue = HasSurvivorsBelow(item, {}, geography);
    mSelection.removeAll(item);
    delete item;
    // The dying geography may still be in the registry at this point. Passing it on keeps it from
    // being shown again at once.
    if (rescue)
        ShowAllGeographies(geography);
    MarkProjectDirty();
}

// Tells whether deleting the item would take along an entry whose data live on. When a geography
// dies, only other geographies count, as its datasets go with it. When datasets die, a dataset
// outside the given set counts too: if dataset 6 hangs below 5 and only 5 dies, the answer is
// true.
bool MDataView::HasSurvivorsBelow(QTreeWidgetItem* item, const QSet<int>& dyingDatasets,
                                  const MGeoData* dyingGeography) const
{
    for (int i = 0; i < item->childCount(); ++i) {
        MDataViewItem* child = MDataViewItem::Of(item->child(i));
        if (!child)
            continue;
        if (child->GetKind() == MDataViewItem::GeographyKind && child->GetGeography() != dyingGeography)
            return true;
        if (child->GetKind() == MDataViewItem::DatasetKind && !dyingGeography
            && !dyingDatasets.contains(static_cast<MDataSetItem*>(child)->GetDataId()))
            return true;
        if (HasSurvivorsBelow(child, dyingDatasets, dyingGeography))
            return true;
    }
    return false;
}

void MDataView::DatasetsAddedSlot(const QList<DataId>& ids, bool makeVisible)
{
    if (ids.isEmpty())
        return;
    // PlaceDatasets() takes all ids from a single source, so one call may not mix geographies.
    for (int i = 0; i < ids.size(); ++i)
        VELT_ASSERT_MSG(ids[i].GeoId() == ids[0].GeoId(), "ids[i].GeoId() == ids[0].GeoId()");
    MGeographyItem* geographyItem = mGeographyItems.value(ids[0].GeoId(), nullptr);
    // A geography without an entry is passed over; its datasets are added when
    // NewGeographyCreatedSlot() makes the entry.
    if (!geographyItem || !geographyItem->GetGeography() || !geographyItem->GetGeography()->GetDataSource())
        return;
    PlaceDatasets(geographyItem, ids, makeVisible);
    MarkProjectDirty();
}

void MDataView::PlaceDatasets(MGeographyItem* geographyItem, const QList<DataId>& ids, bool makeVisible)
{
    MDataSource* source = geographyItem->GetGeography()->GetDataSource();
    // Shorter paths first, so that a parent dataset has its item before the datasets below it.
    QMap<int, QList<QPair<DataId, QList<MDataset::pathLevel>>>> byLength;
    for (const DataId& id : ids) {
        // Datasets already shown are skipped, so a list that overlaps the tree gives no second
        // entries.
        if (FindDatasetItem(id))
            continue;
        QList<MDataset::pathLevel> path;
        source->GetHierarchyPath(id, path);
        byLength[path.size()].append({ id, path });
    }
    // Unless a selection change is already being worked on, this also empties mSelection through
    // selectionChanged(), and the new entries are not judged by an old selection.
    selectionModel()->clear();

    // The folders below each node visited, by name, so that a walk does not scan the children.
    QHash<QTreeWidgetItem*, QHash<QString, QTreeWidgetItem*>> folders;
    // Reads a node's folders once and serves later paths from the table. The children are taken
    // from last to first, so that of two folders with the same name the upper one is stored last
    // and wins.
    auto foldersOf = [&folders](QTreeWidgetItem* node) -> QHash<QString, QTreeWidgetItem*>& {
        auto it = folders.find(node);
        if (it != folders.end())
            return *it;
        QHash<QString, QTreeWidgetItem*>& names = folders[node];
        for (int i = node->childCount() - 1; i >= 0; --i)
            if (IsKind(node->child(i), MDataViewItem::FolderKind))
                names.insert(node->child(i)->text(0), node->child(i));
        return names;
    };

    QList<QTreeWidgetItem*> created;
    ++mFilling;
    for (const auto& group : byLength) {
        for (const auto& [id, path] : group) {
            if (!source->IsDatasetIdValid(id))
                continue;
            QTreeWidgetItem* node = geographyItem;
            for (const MDataset::pathLevel& level : path) {
                if (level.name.isNull()) {
                    // A dataset level is followed only when its entry hangs directly below the
                    // node reached so far. Otherwise the walk stops, and the new entry goes to the
                    // deepest node found instead of being lost.
                    MDataSetItem* parent = FindDatasetItem(DataId(level.number));
                    if (!parent || parent->parent() != node)
                        break;
                    node = parent;
                    continue;
                }
                QHash<QString, QTreeWidgetItem*>& names = foldersOf(node);
                QTreeWidgetItem* folder = names.value(level.name, nullptr);
                if (!folder) {
                    auto* made = new MDataViewFolderItem(node);
                    made->setText(0, level.name);
                    // Added to the table at once, so that the next dataset with this path uses the
                    // same folder.
                    names.insert(level.name, made);
                    folder = made;
                }
                node = folder;
            }
            auto* item = new MDataSetItem(node, id);
            // Registered at once, because datasets with longer paths look this entry up as their
            // parent in a later group.
            Register(item);
            created.append(item);
        }
    }
    --mFilling;
    if (makeVisible && !created.isEmpty()) {
        // Selected as one, as the user sees them all added.
        mAdjustingSelection = true;
        for (QTreeWidgetItem* item : created)
            item->setSelected(true);
        mAdjustingSelection = false;
        // One call replaces a call for each entry. When nothing was selected before, it keeps only
        // the new entries that share the parent of the first one.
        selectionChanged();
        scrollToItem(created.last(), PositionAtCenter);
    }
}

void MDataView::DatasetsDyingSlot(const QList<DataId>& ids)
{
    // The set is complete before the first deletion, since an entry below a dying dataset may be
    // dying as well and then needs no rescue.
    QSet<int> dying;
    for (const DataId& id : ids)
        dying.insert(id);
    bool rescue = false;
    for (const DataId& id : ids) {
        // Deleting an earlier entry may have taken this one along. Its destructor has then
        // unregistered it, so the lookup gives null and not a stale pointer.
        MDataSetItem* item = FindDatasetItem(id);
        if (!item)
            continue;
        rescue = rescue || HasSurvivorsBelow(item, dying, nullptr);
        mSelection.removeAll(item);
        delete item;
    }
    // The source may still list the dying datasets, so they are passed on to be left out.
    if (rescue)
        ShowAllGeographies(nullptr, dying);
    MarkProjectDirty();
}

void MDataView::DatasetsChangedSlot(const QList<DataId>& ids)
{
    ShowDatasetIcons(ids);
    MarkProjectDirty();
}

void MDataView::ShowDatasetIcons(const QList<DataId>& ids)
{
    // The tree reports a new icon as a change of the entry too; without the counter it would run
    // ItemTextChanged().
    ++mFilling;
    for (const DataId& id : ids)
        if (MDataSetItem* item = FindDatasetItem(id))
            item->setIcon(0, DatasetIcon(id));
    --mFilling;
}

void MDataView::SuspendDataUsageSlot(MDataSource*) {}

void MDataView::ResumeDataUsageSlot(MDataSource*) {}

void MDataView::DatasetNameChangedSlot(const DataId& id, const QString&)
{
    MDataSetItem* item = FindDatasetItem(id);
    MDataSource* source = item ? item->GetDataSource() : nullptr;
    if (!source)
        return;
    // The text that the source already has must not go back to it as a rename by the user.
    ++mFilling;
    item->setText(0, source->GetDisplayName(id));
    --mFilling;
    MarkProjectDirty();
}

void MDataView::ObjectsWillBeRemovedSlot(int, const QSet<int>&) {}

void MDataView::ObjectsWereRemovedSlot(int, const QSet<int>&) {}

void MDataView::GeographyNameChangedSlot(MGeoData* geography, const char*)
{
    MGeographyItem* item = FindGeographyItem(geography);
    if (!item)
        return;
    ++mFilling;
    item->setText(0, geography->GetName());
    --mFilling;
    MarkProjectDirty();
}

// mSelection holds plain pointers, so an entry has to leave it when it is deleted.
void MDataView::ItemDeleted(MDataViewItem* item) { mSelection.removeAll(item); }

void MDataView::itemChanged(QTreeWidgetItem* changed, int)
{
    MDataViewItem* item = MDataViewItem::Of(changed);
    if (!item)
        return;
    if (!mFilling)
        item->ItemTextChanged();
    // Comes after ItemTextChanged(), which needs the old name to put it back when the new text is
    // refused. While the tree is being filled the name is only remembered.
    item->SetPreviousName(item->text(0));
}

void MDataView::itemSelected(QTreeWidgetItem*) {}

void MDataView::headerContextMenuRequested(const QPoint&)
{
    QMenu menu;
    connect(menu.addAction(tr("Sort alphabetically")), &QAction::triggered, this, &MDataView::Alphabetize);
    menu.exec(QCursor::pos());
}

// Sorting is switched on just for this call; left on, it would move every entry that is added or
// renamed later and undo the order made by dragging. Hierarchy paths hold no positions, so they
// stay as they are.
void MDataView::Alphabetize()
{
    setSortingEnabled(true);
    sortItems(0, Qt::AscendingOrder);
    setSortingEnabled(false);
    // The tree is stored in its order.
    MarkProjectDirty();
}

void MDataView::contextMenuRequested(const QPoint& position)
{
    if (MDataViewItem* item = MDataViewItem::Of(itemAt(position)))
        item->ShowContextMenu();
}

void MDataView::itemClicked(QTreeWidgetItem* item, int)
{
    // The signal does not tell the button, so the one noted by mousePressEvent() is used. Clicks
    // with a modifier keep the selection that the base class made.
    if (QApplication::keyboardModifiers() != Qt::NoModifier || mPressButtons != Qt::LeftButton)
        return;
    clearSelection();
    item->setSelected(true);
}

void MDataView::itemDoubleClicked(QTreeWidgetItem* item, int)
{
    if (MDataViewItem* viewItem = MDataViewItem::Of(item))
        viewItem->editItem();
}

// Corrects the selection after the base class has changed it. Geographies and folders can be
// selected only alone, while datasets can be selected together. The new state is compared with
// mSelection, the state after the previous correction.
void MDataView::selectionChanged()
{
    if (mAdjustingSelection)
        return;
    const QList<QTreeWidgetItem*> now = selectedItems();
    const QSet<MDataViewItem*> remembered(mSelection.cbegin(), mSelection.cend());
    QList<MDataViewItem*> fresh;
    // A selection that has become smaller needs no correction, so nothing counts as new then.
    if (now.size() >= mSelection.size())
        for (QTreeWidgetItem* item : now)
            if (MDataViewItem* viewItem = MDataViewItem::Of(item); viewItem && !remembered.contains(viewItem))
                fresh.append(viewItem);

    mAdjustingSelection = true;
    if (fresh.size() == 1) {
        // Adding a second dataset to a selected one keeps both. Adding a folder to a dataset, or a
        // dataset to a folder, leaves only the entry added last.
        const bool alone = fresh[0]->GetKind() != MDataViewItem::DatasetKind
                           || (!mSelection.isEmpty() && mSelection.first()->GetKind() != MDataViewItem::DatasetKind);
        if (alone)
            for (MDataViewItem* item : mSelection)
                item->setSelected(false);
    } else if (fresh.size() > 1) {
        // Several new entries at once are measured against one anchor. With a dataset as anchor,
        // only datasets under the same parent stay; with a geography or folder as anchor, none of
        // the new ones do.
        MDataViewItem* anchor = mSelection.isEmpty() ? fresh.first() : mSelection.first();
        for (MDataViewItem* item : fresh)
            if (anchor->GetKind() != MDataViewItem::DatasetKind || item->GetKind() != MDataViewItem::DatasetKind
                || item->parent() != anchor->parent())
                item->setSelected(false);
    }
    mAdjustingSelection = false;

    // Read back from the tree, since the corrections above have changed what is selected.
    mSelection.clear();
    for (QTreeWidgetItem* item : selectedItems())
        if (MDataViewItem* viewItem = MDataViewItem::Of(item))
            mSelection.append(viewItem);
}

void MDataView::RemoveSelectedItems()
{
    if (mSelection.isEmpty())
        return;
    // The ids serve only the warnings in the question; the removal itself works through
    // mSelection.
    QList<DataId> ids;
    for (MDataViewItem* item : mSelection) {
        if (item->GetKind() == MDataViewItem::DatasetKind)
            ids.append(static_cast<MDataSetItem*>(item)->GetDataId());
        else if (item->GetKind() == MDataViewItem::FolderKind)
            for (MDataSetItem* dataset : CollectDatasetItems(item))
                ids.append(dataset->GetDataId());
    }
    MGeoData* geography =
        ids.isEmpty() || !mController ? nullptr : mController->GetGeoData().value(ids.first().GeoId(), nullptr);
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    bool inUse = false;
    // Services that have no methods interface, such as WindowlessServices, report no dataset as in
    // use.
    if (auto* main = dynamic_cast<ProgramServices*>(mController);
        main && main->GetMethodsInterface() && !ids.isEmpty()) {
        QList<int> plain;
        for (const DataId& id : ids)
            plain.append(id);
        inUse = main->GetMethodsInterface()->AreDatasetsInUse(plain);
    }
    bool models = false;
    for (const DataId& id : ids)
        models = models || (source && source->HasAssociatedVariogramModels(id));

    const bool several = mSelection.size() > 1;
    QString question;
    // The first entry's kind can word the question for all of them, because selectionChanged()
    // lets only datasets be selected together.
    switch (mSelection.first()->GetKind()) {
    case MDataViewItem::DatasetKind:
        question =
            several ? tr("Delete selected datasets and their subitems?") : tr("Delete dataset and its subitems?");
        break;
    case MDataViewItem::GeographyKind:
        question =
            several ? tr("Delete selected geographies and their datasets?") : tr("Delete geography and its datasets?");
        break;
    case MDataViewItem::FolderKind:
        question = several ? tr("Delete selected folders and their contents?") : tr("Delete folder and its contents?");
        break;
    }
    if (mSelection.first()->GetKind() != MDataViewItem::GeographyKind) {
        if (models && inUse)
            question += tr("\n(Some method settings and variogram models will be lost)");
        else if (models)
            question += tr("\n(Associated variogram models will be deleted as well)");
        else if (inUse)
            question += tr("\n(Some method settings will be lost)");
    }
    if (QMessageBox::warning(this, applicationName, question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;

    // The removals change the tree's selection; the remembered one is worked off as it stood.
    mAdjustingSelection = true;
    // The first entry is read anew in each round, since removing one entry can delete others that
    // were selected below it, and these leave mSelection as they go.
    while (!mSelection.isEmpty()) {
        MDataViewItem* item = mSelection.first();
        if (item->GetKind() == MDataViewItem::DatasetKind)
            static_cast<MDataSetItem*>(item)->RemoveDataset();
        else if (item->GetKind() == MDataViewItem::GeographyKind)
            static_cast<MGeographyItem*>(item)->RemoveGeography(false);
        else
            static_cast<MDataViewFolderItem*>(item)->RemoveFolder(false);
        // The entry may be deleted by now; only its address is compared. For an entry that could
        // not be removed, this line is what lets the loop end.
        mSelection.removeAll(item);
    }
    mAdjustingSelection = false;
    // Takes stock of the selection that is left, as the guard has suppressed every change made by
    // the removals.
    selectionChanged();
    MarkProjectDirty();
}

void MDataView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        RemoveSelectedItems();
        event->accept();
    } else {
        event->ignore();
    }
    // The base class gets the event in both cases, the Delete key included.
    QTreeWidget::keyPressEvent(event);
}

// Changes in the place, size or visibility of the parent widget count as changes of the project.
// The event is only observed and goes on to its receiver.
bool MDataView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
            MarkProjectDirty();
    }
    return QTreeWidget::eventFilter(watched, event);
}

// Brings the tree up to the controller's state by adding missing geographies and missing datasets;
// entries that exist stay where they are. It serves as the rescue after a deletion that took
// living entries along and as the last step of Restore().
void MDataView::ShowAllGeographies(const MGeoData* dying, const QSet<int>& dyingDatasets)
{
    if (!mController)
        return;
    const QMap<int, MGeoData*> geographies = mController->GetGeoData();
    for (MGeoData* geography : geographies) {
        if (geography == dying)
            continue;
        MGeographyItem* item = FindGeographyItem(geography);
        if (!item) {
            // Adds the datasets as well, so nothing more is to be done for this geography.
            NewGeographyCreatedSlot(geography);
            continue;
        }
        AddListener(geography);
        MDataSource* source = geography->GetDataSource();
        if (!source || geography->GetMetaData()[QStringLiteral("Usage")].toString() == QLatin1String("Dummy"))
            continue;
        // Only datasets without an entry are collected; those about to go are still listed by the
        // source and are left out by their ids.
        QList<DataId> missing;
        for (const DataId& id : source->GetDatasetIds())
            if (!FindDatasetItem(id) && !dyingDatasets.contains(id))
                missing.append(id);
        if (!missing.isEmpty())
            PlaceDatasets(item, missing, false);
    }
}

void MDataView::Save(QDataStream& stream)
{
    stream << qint32(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i) {
        // RestoreNode() treats a dataset or folder at the top level as damage, so such a tree must
        // not be written.
        VELT_ASSERT_MSG(IsKind(topLevelItem(i), MDataViewItem::GeographyKind), "dsitem");
        SaveNode(stream, topLevelItem(i));
    }
}

void MDataView::SaveNode(QDataStream& stream, QTreeWidgetItem* item)
{
    // Each node is its own record followed by the number of its children and then the children,
    // which is the order that RestoreNode() reads.
    MDataViewItem::Of(item)->Save(stream);
    stream << qint32(item->childCount());
    for (int i = 0; i < item->childCount(); ++i) {
        VELT_ASSERT_MSG(MDataViewItem::Of(item->child(i)), "dvitem");
        SaveNode(stream, item->child(i));
    }
}

bool MDataView::Restore(QDataStream& stream)
{
    qint32 count = 0;
    stream >> count;
    // Entries that cannot stay are parked under this node instead of being deleted at once,
    // because the records of their children still have to be read and need a parent.
    QTreeWidgetItem holder;
    mDroppedNodes = &holder;
    mDroppedCount = 0;
    // Keeps the texts that the records bring from being taken for renames.
    ++mFilling;
    RestoreItems(stream, nullptr, count, 0);
    --mFilling;
    // The nodes left out go before the tree goes on, while their parents are known to be alive.
    qDeleteAll(holder.takeChildren());
    mDroppedNodes = nullptr;
    if (mDroppedCount > 0 && mController)
        mController->AddToLog(QStringLiteral("<b>Note:</b> %1 items of the project tree named geographies or datasets "
                                             "that the project does not hold; they were left out.")
                                  .arg(mDroppedCount),
                              true);
    if (mController)
        for (MGeoData* geography : mController->GetGeoData())
            AddListener(geography);
    // Runs after a damaged record too, so the project's geographies and datasets have entries even
    // when the return value is false.
    ShowAllGeographies();
    return Sound(stream);
}

void MDataView::RestoreItems(QDataStream& stream, QTreeWidgetItem* parent, qint32 count, int depth)
{
    // With 130 bytes left, at most 10 nodes of 13 bytes can follow, and a larger count is damage.
    // The depth limit bounds the recursion through RestoreNode().
    if (!Sound(stream) || count < 0 || count > stream.device()->bytesAvailable() / minimumNodeBytes
        || depth > maximumDepth) {
        // The bad status ends the loops on all levels above as well, since each of them tests
        // Sound() before its next node.
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    QTreeWidgetItem* preceding = nullptr;
    // A node that was dropped now hangs under the holder and cannot be the predecessor of the next
    // one, hence the comparison of parents.
    for (qint32 i = 0; i < count && Sound(stream); ++i)
        if (MDataViewItem* item = RestoreNode(stream, parent, preceding, depth); item && item->parent() == parent)
            preceding = item;
}

// Works only while Restore() runs, which is when mDroppedNodes is set. The entry keeps its place
// in memory, so the caller can go on reading children into it.
void MDataView::Drop(QTreeWidgetItem* item)
{
    ++mDroppedCount;
    Take(this, item);
    mDroppedNodes->addChild(item);
}

// Reads one node and everything below it. The result is null only when the kind cannot be read or
// is not allowed in this place; a dropped node is returned as well, so the stream stays in step.
MDataViewItem* MDataView::RestoreNode(QDataStream& stream, QTreeWidgetItem* parent, QTreeWidgetItem* preceding,
                                      int depth)
{
    int kind = -1;
    // From 101000 on the kind is a 32-bit code. Earlier records have one byte that tells a
    // geography from a dataset, and no folders.
    if (loadingVersionNumber >= 101000) {
        qint32 code = -1;
        stream >> code;
        kind = code;
    } else {
        qint8 geography = 0;
        stream >> geography;
        kind = geography ? MDataViewItem::GeographyKind : MDataViewItem::DatasetKind;
    }
    // Outside the tree's own layouts (a kind it never writes, a dataset or folder without a
    // parent) the record is damaged.
    if (!Sound(stream) || kind < MDataViewItem::GeographyKind || kind > MDataViewItem::FolderKind
        || (kind != MDataViewItem::GeographyKind && !parent)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return nullptr;
    }
    // Below a dropped node this is false. Such entries are built only to read past their records,
    // so they are neither registered nor counted; ShowAllGeographies() later shows again what the
    // project holds.
    const bool inTree = !parent || parent->treeWidget() == this;
    MDataViewItem* item = nullptr;
    if (kind == MDataViewItem::GeographyKind) {
        auto* geography = parent ? new MGeographyItem(parent, preceding) : new MGeographyItem(this, preceding);
        item = geography;
        geography->Restore(stream);
        // A geography that is named twice keeps its first entry, and the second is dropped like
        // one that the project does not hold.
        if (inTree && geography->GetGeography() && !FindGeographyItem(geography->GetGeography()))
            geography->SetGeography(geography->GetGeography());
        else if (inTree)
            Drop(geography);
    } else if (kind == MDataViewItem::DatasetKind) {
        auto* dataset = new MDataSetItem(parent, preceding);
        item = dataset;
        dataset->Restore(stream);
        MDataSource* source = dataset->GetDataSource();
        if (inTree && source && source->IsDatasetIdValid(dataset->GetDataId())
            && !FindDatasetItem(dataset->GetDataId()))
            Register(dataset);
        else if (inTree)
            Drop(dataset);
        // Datasets in these records have no count of children; reading one would take bytes of the
        // next node.
        if (loadingVersionNumber < 101000)
            return item;
    } else {
        item = new MDataViewFolderItem(parent, preceding);
        item->Restore(stream);
    }
    qint32 children = 0;
    stream >> children;
    // Also done for a dropped node, as its children have to be passed over before the next sibling
    // can be read.
    RestoreItems(stream, item, children, depth + 1);
    return item;
}

// Decides by the two kinds whether a drop is allowed; dragMoveEvent() uses it for the cursor and
// the drop functions for each entry. The walk upwards starts at the target itself, so an entry
// cannot be dropped on itself either.
bool MDataView::CanDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const
{
    MDataViewItem* from = MDataViewItem::Of(dragged);
    MDataViewItem* to = MDataViewItem::Of(target);
    VELT_ASSERT_MSG(from, "draggedSetItem or draggedSrcItem or draggedFolderItem");
    VELT_ASSERT_MSG(to, "targetSetItem or targetSrcItem or targetFolderItem");
    // An item cannot go next to or into an item of its own subtree.
    for (QTreeWidgetItem* up = target; up; up = up->parent())
        if (up == dragged)
            return false;
    const MDataViewItem::Kind toKind = to->GetKind();
    switch (from->GetKind()) {
    case MDataViewItem::DatasetKind: {
        const int geographyId = static_cast<MDataSetItem*>(from)->GetDataId().GeoId();
        // The dataset will stand beside the target dataset, so both must belong to the same
        // geography.
        if (toKind == MDataViewItem::DatasetKind)
            return static_cast<MDataSetItem*>(to)->GetDataId().GeoId() == geographyId;
        MGeoData* targetGeography = to->GetGeography();
        if (!targetGeography)
            return false;
        if (toKind == MDataViewItem::FolderKind)
            return targetGeography->GetId() == geographyId;
        // On a geography, a dataset may go to its own geography, to one whose parent is its own,
        // or to the parent of its own. In the last two cases DropDatasetsOnGeography() copies the
        // values instead of moving the entry.
        MGeographyItem* ownItem = mGeographyItems.value(geographyId, nullptr);
        const MGeoData* own = ownItem ? ownItem->GetGeography() : nullptr;
        return targetGeography->GetId() == geographyId || targetGeography->GetParentId() == geographyId
               || (own && own->GetParentId() == targetGeography->GetId());
    }
    case MDataViewItem::GeographyKind: {
        const MGeoData* geography = from->GetGeography();
        if (!geography)
            return false;
        // A geography lands next to the target, not in it. The target must therefore hang directly
        // below a geography, and a dataset must also belong to the dragged geography's parent.
        if (toKind == MDataViewItem::DatasetKind)
            return geography->GetParentId() == static_cast<MDataSetItem*>(to)->GetDataId().GeoId()
                   && IsKind(target->parent(), MDataViewItem::GeographyKind);
        if (toKind == MDataViewItem::FolderKind)
            return IsKind(target->parent(), MDataViewItem::GeographyKind);
        const MGeoData* targetGeography = to->GetGeography();
        // The target must have a negative parent id or the same parent id as the dragged
        // geography.
        return targetGeography
               && (targetGeography->GetParentId() < 0 || targetGeography->GetParentId() == geography->GetParentId());
    }
    // Folders change places only with entries under the same parent, so the paths of the datasets
    // in them stay true.
    case MDataViewItem::FolderKind: return target->parent() == dragged->parent();
    }
    return false;
}

void MDataView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    // Kept for itemClicked(), whose signal does not carry the button.
    mPressButtons = event->buttons();
    QTreeWidgetItem* item = itemAt(event->pos());
    // Only a press on an entry arms a drag; mouseMoveEvent() starts one from this position.
    if (item && visualItemRect(item).contains(event->pos())) {
        mPressPosition = event->pos();
        mPressed = true;
    }
}

void MDataView::mouseReleaseEvent(QMouseEvent* event)
{
    mPressed = false;
    QTreeWidget::mouseReleaseEvent(event);
}

void MDataView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !mPressed) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    // Short moves with an armed press end here, since the base class would begin a drag of its
    // own. With a distance of 10, a move of 6 across and 5 down adds up to 11 and starts the drag.
    if ((event->pos() - mPressPosition).manhattanLength() <= QApplication::startDragDistance())
        return;
    // Disarmed before StartDrag(), which returns only after the drop, so that no move can start a
    // second drag.
    mPressed = false;
    if (MDataViewItem* item = MDataViewItem::Of(itemAt(mPressPosition)))
        StartDrag(item);
}

void MDataView::StartDrag(MDataViewItem* pressed)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // dropEvent() reads the payload with the same byte order; QDataStream's default is big-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    QList<QPointer<MDataViewItem>> dragged;
    const char* type = nullptr;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // The pressed entry decides the format for the whole selection. The assertions rest on
    // selectionChanged(), which keeps datasets from being selected together with other kinds and
    // the others from being selected in number.
    switch (pressed->GetKind()) {
    case MDataViewItem::DatasetKind:
        type = datasetMimeType;
        out << qint32(selected.size());
        for (QTreeWidgetItem* item : selected) {
            VELT_ASSERT_MSG(IsKind(item, MDataViewItem::DatasetKind), "dsitem");
            auto* dataset = static_cast<MDataSetItem*>(MDataViewItem::Of(item));
            dragged.append(dataset);
            out << qint32(dataset->GetDataId());
        }
        break;
    case MDataViewItem::GeographyKind:
        type = geographyMimeType;
        VELT_ASSERT_MSG(selected.size() == 1, "GetSelectedItems().size() == 1");
        dragged.append(pressed);
        out << qint32(pressed->GetGeography() ? pressed->GetGeography()->GetId() : -1);
        break;
    case MDataViewItem::FolderKind:
        type = folderMimeType;
        VELT_ASSERT_MSG(selected.size() == 1, "GetSelectedItems().size() == 1");
        dragged.append(pressed);
        // A folder has no id to pass on; dropEvent() finds it through mDraggedItems and does not
        // read this number.
        out << qint32(0);
        break;
    }
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(type), payload);
    auto* drag = new QDrag(this);
    // From here on the drag object owns the data.
    drag->setMimeData(data);
    // Both members have to be set before the drag runs, because the move and drop events that need
    // them arrive inside dragRunner().
    mDraggedItems = dragged;
    mDragData = data;
    dragRunner(drag);
    // What the list described ends with the drag.
    mDragData = nullptr;
    mDraggedItems.clear();
}

// Recognizes this view's current drag by the address of its data, so a drag with the same format
// from another view or another running program is refused. When the result is true, the list holds
// at least one entry, which dragMoveEvent() relies on.
bool MDataView::OwnDrag(const QMimeData* data, QList<MDataViewItem*>& items) const
{
    items.clear();
    if (!mDragData || data != mDragData || mDraggedItems.isEmpty())
        return false;
    for (const QPointer<MDataViewItem>& item : mDraggedItems) {
        // An entry deleted during the drag leaves a null pointer. One such loss refuses the whole
        // drag, and the list may then be partly filled.
        if (!item)
            return false;
        items.append(item.data());
    }
    return true;
}

void MDataView::dragEnterEvent(QDragEnterEvent* event)
{
    QTreeWidget::dragEnterEvent(event);
    const QMimeData* data = event->mimeData();
    // The format alone is enough for entering the view; whether the drag is its own and fits the
    // target is decided on each move.
    if (data->hasFormat(QString::fromLatin1(datasetMimeType)) || data->hasFormat(QString::fromLatin1(geographyMimeType))
        || data->hasFormat(QString::fromLatin1(folderMimeType)))
        event->acceptProposedAction();
}

void MDataView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidget::dragMoveEvent(event);
    QTreeWidgetItem* item = itemAt(event->pos());
    // Only the first dragged entry is tested for the cursor. The drop functions test every one and
    // pass over those that do not fit.
    QList<MDataViewItem*> dragged;
    // Drags of other origin, and drags whose items have gone, are refused.
    if (!item || !OwnDrag(event->mimeData(), dragged) || !CanDrop(dragged.first(), item)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

// The base class is not called, as its own move of the rows would go past CanDrop() and leave the
// hierarchy paths unwritten. The project is marked only when at least one entry was accepted.
void MDataView::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->pos());
    QList<MDataViewItem*> dragged;
    if (!target || !MDataViewItem::Of(target) || !OwnDrag(event->mimeData(), dragged)) {
        event->ignore();
        return;
    }
    const QMimeData* data = event->mimeData();
    bool accepted = false;
    if (data->hasFormat(QString::fromLatin1(datasetMimeType))) {
        const QByteArray payload = data->data(QString::fromLatin1(datasetMimeType));
        VELT_ASSERT_MSG(!payload.isEmpty(), "!payload.isEmpty()");
        QDataStream in(payload);
        in.setByteOrder(QDataStream::LittleEndian);
        qint32 count = 0;
        in >> count;
        // The payload's count must agree with the remembered entries; an unreadable or different
        // one refuses the drop.
        if (count >= 1 && count == dragged.size()) {
            switch (MDataViewItem::Of(target)->GetKind()) {
            case MDataViewItem::DatasetKind: accepted = DropDatasetsOnDataset(dragged, target); break;
            case MDataViewItem::GeographyKind:
                accepted = DropDatasetsOnGeography(dragged, static_cast<MGeographyItem*>(MDataViewItem::Of(target)));
                break;
            case MDataViewItem::FolderKind: accepted = DropDatasetsOnFolder(dragged, target); break;
            }
        }
    } else if (data->hasFormat(QString::fromLatin1(geographyMimeType))
               || data->hasFormat(QString::fromLatin1(folderMimeType))) {
        VELT_ASSERT_MSG(dragged.size() == 1, "draggedItems.size()==1");
        accepted = DropNextTo(dragged.first(), target);
    }
    if (!accepted) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    MarkProjectDirty();
}

bool MDataView::DropDatasetsOnDataset(const QList<MDataViewItem*>& dragged, QTreeWidgetItem* target)
{
    QTreeWidgetItem* anchor = target;
    bool moved = false;
    for (MDataViewItem* item : dragged) {
        if (!CanDrop(item, target))
            continue;
        // Compared before Take(), which shifts the positions. Coming from above, an entry goes
        // behind the target, otherwise in front of it: in A B C D, A dropped on C gives B C A D,
        // and D dropped on B gives A D B C.
        const bool fromAbove = IndexIn(item) < IndexIn(target);
        Take(this, item);
        if (fromAbove) {
            Insert(this, anchor->parent(), IndexIn(anchor) + 1, item);
            // The next entry from above goes behind this one, which keeps the order: A and B
            // dropped on C give C A B D.
            anchor = item;
        } else {
            Insert(this, target->parent(), IndexIn(target), item);
        }
        WriteHierarchyPaths({ static_cast<MDataSetItem*>(item) });
        moved = true;
    }
    return moved;
}

bool MDataView::DropDatasetsOnGeography(const QList<MDataViewItem*>& dragged, MGeographyItem* target)
{
    MGeoData* geography = target->GetGeography();
    bool accepted = false;
    for (int i = dragged.size() - 1; i >= 0; --i) {
        MDataViewItem* item = dragged[i];
        if (!geography || !CanDrop(item, target))
            continue;
        VELT_ASSERT_MSG(item->GetKind() == MDataViewItem::DatasetKind, "draggedSetItem");
        auto* dataset = static_cast<MDataSetItem*>(item);
        const int geographyId = dataset->GetDataId().GeoId();
        MGeoData* own = dataset->GetGeography();
        // Between a parent and a child geography the dragged entry stays where it is and a copy of
        // its values goes to the target. Within one geography the entry itself moves to the end of
        // the target's children.
        if (geographyId == geography->GetParentId()) {
            CopyDataset(dataset, target, true);
        } else if (own && own->GetParentId() == geography->GetId()) {
            CopyDataset(dataset, target, false);
        } else {
            Take(this, dataset);
            target->addChild(dataset);
        }
        WriteHierarchyPaths({ dataset });
        accepted = true;
    }
    return accepted;
}

// Copies values between a geography and its parent through a table of object indexes. Both sides
// must have vector data sources.
void MDataView::CopyDataset(MDataSetItem* dragged, MGeographyItem* target, bool toChild)
{
    MGeoData* targetGeography = target->GetGeography();
    MGeoData* sourceGeo = dragged->GetGeography();
    auto* into = qobject_cast<MVectorDataSource*>(targetGeography->GetDataSource());
    auto* from = sourceGeo ? qobject_cast<MVectorDataSource*>(sourceGeo->GetDataSource()) : nullptr;
    VELT_ASSERT_MSG(into && from, "dynamic_cast<MVectorDataSource *>(sourceGeo->GetDataSource())");
    const int targetCount = int(into->GetObjectCount());
    const int sourceCount = int(from->GetObjectCount());
    // Object i of the target takes the value of the source object at entry i; -1, and any index
    // outside the source's objects, gives a missing value.
    QVector<int> map(targetCount, -1);
    // Each target object takes the value of its parent: parents 0, 0, 1 give the map 0, 0, 1. An
    // object whose parent index is out of range keeps -1.
    if (toChild) {
        const QVector<int>& parents = targetGeography->GetParentObjectIds();
        for (int i = 0; i < targetCount && i < parents.size(); ++i)
            if (parents[i] >= 0 && parents[i] < sourceCount)
                map[i] = parents[i];
    } else {
        // The table is read the other way round, and a parent with several children takes the
        // value of the last one: with parents 0, 0, 1 the two target objects get the map 1, 2. A
        // parent without children keeps -1.
        const QVector<int>& parents = sourceGeo->GetParentObjectIds();
        for (int j = 0; j < sourceCount && j < parents.size(); ++j)
            if (parents[j] >= 0 && parents[j] < targetCount)
                map[parents[j]] = j;
    }
    into->ImportDatasetFromDataSource(from, dragged->GetDataId(), map, true);
}

bool MDataView::DropDatasetsOnFolder(const QList<MDataViewItem*>& dragged, QTreeWidgetItem* target)
{
    bool accepted = false;
    for (int i = dragged.size() - 1; i >= 0; --i) {
        MDataViewItem* item = dragged[i];
        if (!CanDrop(item, target))
            continue;
        // CanDrop() has made sure that the folder lies in the dataset's own geography, so the
        // entry can move without copying values.
        Take(this, item);
        target->addChild(item);
        WriteHierarchyPaths({ static_cast<MDataSetItem*>(item) });
        accepted = true;
    }
    return accepted;
}

bool MDataView::DropNextTo(MDataViewItem* dragged, QTreeWidgetItem* target)
{
    if (!CanDrop(dragged, target))
        return false;
    const bool fromAbove = IndexIn(dragged) < IndexIn(target);
    Take(this, dragged);
    // The target's position is read after Take(), when a target further down has already moved up
    // by one: in A B C, A dropped on C goes to position 2 and gives B C A, and C dropped on A
    // gives C A B. No paths are written, since a folder keeps its parent and a path ends at the
    // geography.
    Insert(this, target->parent(), IndexIn(target) + (fromAbove ? 1 : 0), dragged);
    return true;
}
