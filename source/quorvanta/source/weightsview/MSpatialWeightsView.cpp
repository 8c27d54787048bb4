/*
 * Shows geographies as top-level entries with their weight and cluster sets beneath them, and
 * keeps the tree in step with the project. Notices from the program's services create and delete
 * the geography entries, and for each one the view registers as a listener, whose slots add,
 * remove and relabel the set entries. Clicks and keys are passed on to the entry concerned, which
 * carries out the command. Reading and writing handle the entry count and order here and leave the
 * records to the entries. Entries are found by geography pointer and set id, so an entry must be
 * deleted when its geography dies.
 */
#include "weightsview/MSpatialWeightsView.h"

#include "AdjacencySet.h"
#include "base/ProgramServices.h"
#include "Kestrels.h"
#include "geography/MGeoVectorData.h"
#include "weightsview/MSpatialWeightsItem.h"
#include "velt_error.h"

#include <QDataStream>
#include <QEvent>
#include <QKeyEvent>

MSpatialWeightsView::MSpatialWeightsView(ProgramServices* services) : mController(services)
{
    setObjectName(QStringLiteral("SpatialWeightsView"));
    setWindowTitle(tr("Spatial weights and cluster sets"));
    setColumnCount(1);
    setHeaderLabels({ QString() });
    setSortingEnabled(false);
    // A double click starts a command of the entry, so it must not expand or collapse it as well.
    setExpandsOnDoubleClick(false);
    setRootIsDecorated(true);
    // keyPressEvent looks at the first selected entry alone, which relies on single selection.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &MSpatialWeightsView::customContextMenuRequested);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &MSpatialWeightsView::itemDoubleClicked);
    // A view without services gets no geography notices, and MarkProjectDirty does nothing.
    if (mController) {
        GeographyNotices* notices = &mController->Notices();
        connect(notices, &GeographyNotices::NewGeographyCreated, this, &MSpatialWeightsView::NewGeographyCreatedSlot);
        connect(notices, &GeographyNotices::GeographyChanged, this, &MSpatialWeightsView::GeographyChanged);
        connect(notices, &GeographyNotices::GeographyDying, this, &MSpatialWeightsView::GeographyDying);
    }
}

QSize MSpatialWeightsView::sizeHint() const { return { 250, 200 }; }

void MSpatialWeightsView::MarkProjectDirty()
{
    if (mController)
        mController->MarkProjectDirty();
}

// Can be called repeatedly for one geography: Qt::UniqueConnection refuses a second identical
// connection, which Qt can recognise because the slot is a member function and not a lambda.
void MSpatialWeightsView::Listen(MGeoData* geography)
{
    connect(geography, &MGeoData::GeographyNameChangedSignal, this, &MSpatialWeightsView::GeographyNameChangedSlot,
            Qt::UniqueConnection);
    // Registered once, however often the entry was made or read.
    geography->RemoveSpatialWeightSetListener(this);
    geography->AddSpatialWeightSetListener(this);
}

// Null is an ordinary result, since geographies of type 3 get no entry; callers must test for it.
MSpatialWeightsItem* MSpatialWeightsView::FindItem(MGeoData* geography) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* item = dynamic_cast<MSpatialWeightsItem*>(topLevelItem(i));
        VELT_ASSERT_MSG(item, "dsitem");
        if (item->mGeoData == geography)
            return item;
    }
    return nullptr;
}

MSpatialWeightsItem* MSpatialWeightsView::FindSetItem(MGeoData* geography, int id) const
{
    MSpatialWeightsItem* parent = FindItem(geography);
    // A geography without an entry leaves the parent null, which ends the loop before its first
    // pass.
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        auto* item = dynamic_cast<MSpatialWeightsItem*>(parent->child(i));
        VELT_ASSERT_MSG(item, "switem");
        if (item->setId == id)
            return item;
    }
    return nullptr;
}

// Appends the entry as the parent's last child, so the order of calls decides the order shown.
MSpatialWeightsItem* MSpatialWeightsView::AddSetItem(MSpatialWeightsItem* parent, MGeoData* geography, int id)
{
    const AdjacencySet* set = geography->GetSpatialWeightSet(id);
    auto* item = new MSpatialWeightsItem(parent);
    item->kind = MSpatialWeightsItem::WeightSetEntry;
    item->mGeoData = geography;
    item->setId = id;
    if (set) {
        item->setText(0, set->GetName());
        item->ShowSetLook(*set);
    }
    return item;
}

void MSpatialWeightsView::NewGeographyCreatedSlot(MGeoData* geography)
{
    // The new entry goes behind the current last one, or first in an empty tree.
    QTreeWidgetItem* last = topLevelItemCount() > 0 ? topLevelItem(topLevelItemCount() - 1) : nullptr;
    QString icon = QStringLiteral(":/data view images/raster.png");
    // The raster icon stands unless the services know the id as a vector geography, whose type
    // then picks the icon.
    if (MGeoVectorData* vector = mController ? mController->GetVectorGeography(geography->GetId()) : nullptr) {
        const int type = vector->GetKestrels() ? vector->GetKestrels()->GetGeographyType() : 0;
        if (type == 3)
            return;
        VELT_ASSERT_MSG(type == 1 || type == 2, "Invalid geography type");
        if (geography->GetMetaData()[QStringLiteral("Usage")].toString() == QLatin1String("Dummy"))
            icon = QStringLiteral(":/data view images/quorvanta.png");
        else
            icon = type == 1 ? QStringLiteral(":/data view images/point.png")
                             : QStringLiteral(":/data view images/polygon.png");
    }
    auto* entry = new MSpatialWeightsItem(this, last);
    entry->setText(0, geography->GetName());
    entry->kind = MSpatialWeightsItem::GeographyEntry;
    entry->mGeoData = geography;
    entry->setIcon(0, QIcon(icon));
    const QList<int> ids = geography->GetSpatialWeightsIds();
    // Runs backwards, so the ids 5, 6, 7 appear as 7, 6, 5 from top to bottom.
    for (int i = ids.size() - 1; i >= 0; --i)
        AddSetItem(entry, geography, ids[i]);
    Listen(geography);
    entry->setExpanded(true);
}

void MSpatialWeightsView::GeographyChanged(MGeoData*) {}

// Deleting the entry takes its set entries with it. The listener is removed even when there was no
// entry, so the dying geography keeps no reference to this view.
void MSpatialWeightsView::GeographyDying(MGeoData* geography)
{
    if (MSpatialWeightsItem* entry = FindItem(geography)) {
        delete entry;
        MarkProjectDirty();
    }
    geography->RemoveSpatialWeightSetListener(this);
}

void MSpatialWeightsView::GeographyNameChangedSlot(MGeoData* geography, const char* name)
{
    if (MSpatialWeightsItem* entry = FindItem(geography)) {
        entry->setText(0, QString::fromUtf8(name));
        MarkProjectDirty();
    }
}

// The project counts as changed only if the geography has an entry here.
void MSpatialWeightsView::WeightSetAddedSlot(MGeoData* geography, qint32 id)
{
    if (MSpatialWeightsItem* entry = FindItem(geography)) {
        AddSetItem(entry, geography, id);
        MarkProjectDirty();
    }
}

// Deleting null does nothing, so a set without an entry needs no test. For a removal from the menu
// or the Delete key, RemoveSet marks the project.
void MSpatialWeightsView::WeightSetRemovedSlot(MGeoData* geography, qint32 id) { delete FindSetItem(geography, id); }

// Refreshes icon and tooltip but not the entry's text, which WeightSetRenamedSlot sets.
void MSpatialWeightsView::WeightSetChangedSlot(MGeoData* geography, qint32 id)
{
    const AdjacencySet* set = geography->GetSpatialWeightSet(id);
    MSpatialWeightsItem* item = set ? FindSetItem(geography, id) : nullptr;
    if (item)
        item->ShowSetLook(*set);
}

void MSpatialWeightsView::WeightSetRenamedSlot(MGeoData* geography, qint32 id, const char* name)
{
    if (MSpatialWeightsItem* item = FindSetItem(geography, id)) {
        item->setText(0, QString::fromUtf8(name));
        item->setToolTip(0, QString::fromUtf8(name));
    }
}

void MSpatialWeightsView::customContextMenuRequested(const QPoint& position)
{
    // Over empty space itemAt gives null, the cast stays null and no menu opens.
    if (auto* item = dynamic_cast<MSpatialWeightsItem*>(itemAt(position)))
        item->contextMenuRequested();
}

void MSpatialWeightsView::itemDoubleClicked(QTreeWidgetItem* treeItem, int)
{
    auto* item = dynamic_cast<MSpatialWeightsItem*>(treeItem);
    VELT_ASSERT_MSG(item, "wsitem");
    if (item->kind == MSpatialWeightsItem::GeographyEntry) {
        // AddSet and EditSet are protected slots, so they are called by name through the
        // meta-object system, which isn't bound by C++ access. Within one thread the call is
        // direct and returns after the dialog has closed.
        QMetaObject::invokeMethod(item, "AddSet");
        return;
    }
    const AdjacencySet* set = item->Set();
    // Custom sets can't be edited, matching the menu, which leaves out Edit for them.
    if (set && !set->IsCustom())
        QMetaObject::invokeMethod(item, "EditSet");
}

void MSpatialWeightsView::keyPressEvent(QKeyEvent* event)
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // With nothing selected the key press ends here and the tree doesn't see it.
    if (selected.isEmpty())
        return;
    auto* item = dynamic_cast<MSpatialWeightsItem*>(selected.first());
    VELT_ASSERT_MSG(item, "wsitem");
    // With a geography selected the tree's own keys, arrows included, do nothing.
    if (item->kind != MSpatialWeightsItem::WeightSetEntry)
        return;
    if (event->key() == Qt::Key_Delete) {
        // The call deletes the item before it returns, so only the event may be used afterwards.
        QMetaObject::invokeMethod(item, "RemoveSet");
        event->accept();
        return;
    }
    event->ignore();
    QTreeView::keyPressEvent(event);
}

// Moving, resizing, showing or hiding a watched object marks the project as changed. The event is
// not consumed here; the base class decides what happens to it.
bool MSpatialWeightsView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: MarkProjectDirty(); break;
    default: break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// The count comes first because ReadItems needs it to know how many records follow.
void MSpatialWeightsView::WriteItems(QDataStream& stream) const
{
    stream << qint32(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* item = dynamic_cast<MSpatialWeightsItem*>(topLevelItem(i));
        VELT_ASSERT_MSG(item, "switem");
        item->Save(stream);
    }
}

bool MSpatialWeightsView::ReadItems(QDataStream& stream)
{
    // The record is the whole tree: entries made before it would come twice.
    clear();
    qint32 count = 0;
    stream >> count;
    // The count is tested against the bytes left before any entry is made: 40 bytes allow at most
    // 40 / 17, that is 2 entries. A damaged count therefore can't start a huge loop.
    if (stream.status() != QDataStream::Ok || count < 0
        || count > stream.device()->bytesAvailable() / MSpatialWeightsItem::minimumRecordBytes)
        return false;
    QTreeWidgetItem* after = nullptr;
    for (qint32 i = 0; i < count; ++i) {
        auto* entry = new MSpatialWeightsItem(this, after);
        // Depth 0 marks a geography entry, the one level that may have children.
        if (!entry->Restore(stream, 0))
            return false;
        // The position moves on only past kept entries: if the second of three is stale, the third
        // follows the first.
        if (entry->stale)
            delete entry;
        else
            after = entry;
    }
    return true;
}

// Empties only the tree; listener registrations stay with the geographies, and Listen replaces
// them when an entry is made again.
void MSpatialWeightsView::Clear() { clear(); }
