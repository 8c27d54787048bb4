/*
 * Shows the layers of a map as a tree and keeps that tree in step with the canvas. Each top-level
 * row is a LayerItem, with scheme rows below it that LegendEntries fills; updating a layer builds
 * a fresh row beside the old one, copies its expansion and then deletes the old. Changes to the
 * map itself go through the owner or its canvas. Drags inside and between legends carry a token
 * from LegendDragRegistry, which is resolved back to a row while the drag runs, whereas datasets
 * and geographies arrive from the project tree as integers. The drag-move handler gives feedback,
 * and the drop handlers check everything again before acting.
 */
#include "legend/MListPane.h"

#include "ApplicationNames.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "layers/LayerCanvasHost.h"
#include "layers/LayerKind.h"
#include "layers/MGeoLayer.h"
#include "legend/LayerItem.h"
#include "legend/LegendDragRegistry.h"
#include "legend/LegendEntries.h"
#include "legend/LegendItem.h"
#include "legend/LegendSchemeItem.h"
#include "legend/MapLegendOwner.h"
#include "legend/VariableItem.h"
#include "velt_error.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

// The layer, scheme and item formats carry what LegendDragRegistry::Issue returns and are read
// through DraggedRow. The dataset and geography formats carry integers and are read through
// PayloadInts.
const char* const MListPane::layerMimeType = "application/Glimmerax-legendlayer";
const char* const MListPane::schemeMimeType = "application/Glimmerax-legendscheme";
const char* const MListPane::itemMimeType = "application/Glimmerax-legenditem";
const char* const MListPane::datasetMimeType = "application/Glimmerax-DataId";
const char* const MListPane::geographyMimeType = "application/Glimmerax-GeoId";

// A replaceable function, so a drag can be run differently. A replacement has to return only when
// the drag is over, because StartDrag ends the registration straight afterwards.
std::function<void(QDrag*)> MListPane::dragRunner = [](QDrag* drag) { drag->exec(Qt::MoveAction); };

namespace {

QString Format(const char* type) { return QString::fromLatin1(type); }

// The ints of a project-tree payload, which the tree writes little-endian; as many as the bytes
// hold whole.
QList<qint32> PayloadInts(const QByteArray& payload)
{
    QDataStream in(payload);
    in.setByteOrder(QDataStream::LittleEndian);
    QList<qint32> values;
    // Stops before an incomplete integer: a payload of 10 bytes gives two values and the last 2
    // bytes are ignored.
    for (int i = 0; i + 4 <= payload.size(); i += 4) {
        qint32 value = 0;
        in >> value;
        values.append(value);
    }
    return values;
}

// A dataset payload names exactly one dataset: a count of 1 and its id.
bool OneDataset(const QByteArray& payload, DataId* id = nullptr)
{
    const QList<qint32> values = PayloadInts(payload);
    // The values 1, 57 name dataset 57; a count of 2, or a count with no id after it, is refused.
    // Anything after the second value is not looked at.
    if (values.size() < 2 || values[0] != 1)
        return false;
    if (id)
        *id = DataId(values[1]);
    return true;
}

// Null when no controller is installed or the project has no geography with this id, which is how
// numbers from a drag payload are checked.
MGeoData* ProjectGeography(int id)
{
    const ControllerBase* controller = InstalledController();
    return controller ? controller->GetGeoData().value(id, nullptr) : nullptr;
}

// A map takes geographies of its own time format, and dates together with dates and times.
bool TimeFormatsFit(TimeFormat map, TimeFormat geography)
{
    if (map == geography)
        return true;
    const auto datelike = [](TimeFormat format) { return format == DateOnly || format == DateAndTime; };
    // Dates only and dates with times fit each other in both directions; any other format fits
    // just its equal.
    return datelike(map) && datelike(geography);
}

bool CopyMoveOrLink(Qt::DropAction action)
{
    return action == Qt::CopyAction || action == Qt::MoveAction || action == Qt::LinkAction;
}

} // namespace

MListPane::MListPane(MapLegendOwner* owner)
    : QTreeWidget(nullptr), mOwner(owner), mLegendFont(QStringLiteral("Helvetica"), 8)
{
    setFont(mLegendFont);
    resize(603, 480);
    connect(this, &QWidget::customContextMenuRequested, this, &MListPane::contextMenuRequested);
    // The pane filters its own events, so eventFilter sees its moves, resizes and shows and can
    // mark the project as changed.
    installEventFilter(this);
    setColumnCount(1);
    setHeaderLabels(QStringList(QString()));
    // The empty header would only take room; long entry texts scroll rather than being cut short.
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setLineWidth(2);
    setSortingEnabled(false);
    setItemsExpandable(true);
    // Clicks in the legend do not select rows; the drag code therefore finds its row by mouse
    // position, not by a current selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setRootIsDecorated(true);
    // customContextMenuRequested, connected above, is emitted only under this policy.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setAcceptDrops(true);
    // In a scroll area the viewport receives the drag events, so it has to accept drops as well.
    viewport()->setAcceptDrops(true);
    setDragEnabled(true);
}

// ---- Rows of layers ---------------------------------------------------------------------------

int MListPane::LayerNamesWidth() const
{
    // Measures the top-level rows alone; scheme and entry rows may be wider and are left to the
    // scroll bar.
    const QStyleOptionViewItem option = viewOptions();
    int widest = 0;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QModelIndex row = indexFromItem(topLevelItem(i));
        widest = std::max(widest, itemDelegate(row)->sizeHint(option, row).width());
    }
    const int decoration = rootIsDecorated() ? indentation() : 0;
    // The frame counts on both sides. With an indentation of 20, a widest name of 150, a frame of
    // 2 and a scroll bar of 15 the result is 20 + 150 + 4 + 15 = 189.
    return decoration + widest + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

QList<MLayer*> MListPane::CanvasLayers() const
{
    LayerCanvasHost* canvas = mOwner ? mOwner->GetLegendCanvas() : nullptr;
    return canvas ? canvas->GetLayers() : QList<MLayer*>();
}

void MListPane::AddLayerItem(MLayer* layer)
{
    // Below the rows of the layers above it in the canvas, in whatever order the rows come: records
    // of older layouts wire their layers from the bottom up.
    const QList<MLayer*> layers = CanvasLayers();
    const int index = layers.indexOf(layer);
    // A layer the canvas does not know goes to the end, and the loop below does not run for its
    // index of -1. With canvas order A, B, C and a row for C alone, adding B finds no row for A
    // and gives position 0, above C.
    int position = index < 0 ? topLevelItemCount() : 0;
    for (int i = 0; i < index; ++i)
        if (FindLayerItem(layers[i]))
            ++position;
    BuildLayerItem(layer, position, nullptr);
}

// Deleting a tree item also takes it and its children out of the tree; for a layer without a row
// this deletes null, which does nothing.
void MListPane::RemoveLayerItem(MLayer* layer) { delete FindLayerItem(layer); }

LayerItem* MListPane::FindLayerItem(MLayer* layer) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* item = dynamic_cast<LayerItem*>(topLevelItem(i));
        // Top-level rows must all be layer rows; another type there breaks the lookup.
        VELT_ASSERT_MSG(item, "litem");
        if (item->GetLayer() == layer)
            return item;
    }
    return nullptr;
}

// Builds the complete row for a layer. When a previous row is given, its expansion is carried
// over, so that row must still be alive and in the tree; with null, everything starts expanded.
LayerItem* MListPane::BuildLayerItem(MLayer* layer, int position, LayerItem* previous)
{
    auto* item = new LayerItem(layer);
    // Inserted before its children are made, because setExpanded works only on items that belong
    // to a tree widget. The position is clamped to the existing range.
    insertTopLevelItem(qBound(0, position, topLevelItemCount()), item);

    // Expansion of the previous scheme rows and of their dataset rows, by scheme kind.
    struct Expansion
    {
        bool scheme = true;
        bool dataset = true;
    };
    QMap<int, Expansion> remembered;
    for (int i = 0; previous && i < previous->childCount(); ++i) {
        auto* scheme = dynamic_cast<LegendSchemeItem*>(previous->child(i));
        if (!scheme)
            continue;
        Expansion expansion;
        expansion.scheme = scheme->isExpanded();
        // The first child speaks for the scheme: if a hue-saturation scheme has two dataset rows,
        // both take the state of the hue row.
        if (scheme->childCount() > 0 && dynamic_cast<VariableItem*>(scheme->child(0)))
            expansion.dataset = scheme->child(0)->isExpanded();
        remembered.insert(scheme->GetKind(), expansion);
    }

    // The rows of the layer's kind, then its one entry for objects without a value.
    const LayerKind* kind = layer->GetKind();
    // A layer without a kind gets a bare row with no schemes.
    for (const LayerKind::LegendRow& row : kind ? kind->LegendRows() : QVector<LayerKind::LegendRow>()) {
        const int schemeKind = LegendSchemeItem::KindOf(row.scheme);
        auto* scheme = new LegendSchemeItem(item, schemeKind, layer);
        scheme->setText(0, row.text);
        // A scheme kind the previous row did not have gets the defaults, both expanded.
        const Expansion expansion = remembered.value(schemeKind);
        LegendEntries::AddRowEntries(layer, scheme, row.scheme, expansion.dataset);
        scheme->setExpanded(expansion.scheme);
    }
    // The scheme functions skip their own missing-value entries under the same flag, so the two
    // forms never appear together.
    if (kind && layer->GetLinkMissingAttributes())
        LegendEntries::AddLayerMissingValueEntry(item, layer);
    item->setExpanded(previous ? previous->isExpanded() : true);

    // The owner is known here only by its interface, so the slots are found by name at run time.
    // Its class must declare slots with exactly these signatures; a changed name still compiles
    // but the connection fails. An owner that is not a QObject gets no connections.
    if (auto* window = dynamic_cast<QObject*>(mOwner)) {
        connect(item, SIGNAL(RemoveLayerSignal(MLayer*)), window, SLOT(RemoveLayerSlot(MLayer*)));
        connect(item, SIGNAL(ShowLayerPropertiesSignal(MLayer*)), window, SLOT(ShowLayerProperties(MLayer*)));
        connect(item, SIGNAL(ShowLayerSignal(MLayer*)), window, SLOT(ShowLayerSlot(MLayer*)));
        connect(item, SIGNAL(HideLayerSignal(MLayer*)), window, SLOT(HideLayerSlot(MLayer*)));
    }
    return item;
}

void MListPane::UpdateLayerEntry(MLayer* layer)
{
    VELT_ASSERT_MSG(dynamic_cast<MGeoLayer*>(layer), "layer");
    LayerItem* old = FindLayerItem(layer);
    if (!old)
        return;
    const bool expanded = old->isExpanded();
    // The new row takes the old one's index and pushes it down by one. The old row has to live
    // until the expansion has been read, so it is deleted last.
    LayerItem* fresh = BuildLayerItem(layer, indexOfTopLevelItem(old), old);
    fresh->setExpanded(expanded);
    scheduleDelayedItemsLayout();
    delete old;
}

void MListPane::UpdateDatasetItems(MLayer* layer, const DataId& id)
{
    LayerItem* item = FindLayerItem(layer);
    // A layer without a row leaves item null, and the loop does not run.
    for (int i = 0; item && i < item->childCount(); ++i) {
        QTreeWidgetItem* scheme = item->child(i);
        if (!dynamic_cast<LegendSchemeItem*>(scheme))
            continue;
        // Every dataset row of the scheme: a hue-saturation scheme has two.
        for (int j = 0; j < scheme->childCount(); ++j) {
            auto* row = dynamic_cast<VariableItem*>(scheme->child(j));
            // Puts the stored suffix back after the new name, so a hue row stays recognisable:
            // "Rain" with " (hue)" reads "Rain (hue)".
            if (row && row->GetDataId() == id)
                row->setText(0, LegendEntries::DatasetName(id) + row->GetNameSuffix());
        }
    }
}

// ---- Font, events, menus ------------------------------------------------------------------------

void MListPane::SaveFont(QDataStream& stream) { stream << mLegendFont; }

void MListPane::RestoreFont(QDataStream& stream)
{
    QFont font;
    stream >> font;
    // A damaged or short stream leaves the current font in place.
    if (stream.status() != QDataStream::Ok)
        return;
    mLegendFont = font;
    setFont(mLegendFont);
}

void MListPane::MarkProjectDirty()
{
    if (ControllerBase* controller = InstalledController())
        controller->MarkProjectDirty();
}

bool MListPane::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show: MarkProjectDirty(); break;
    default: break;
    }
    // The event is only observed; passing it on keeps the tree's own handling intact.
    return QTreeWidget::eventFilter(watched, event);
}

void MListPane::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    MarkProjectDirty();
}

// Switches off the tree's keyboard handling and lets the key travel on to the parent widget.
void MListPane::keyPressEvent(QKeyEvent* event) { event->ignore(); }

void MListPane::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    // A change of one cell may be a click on a layer's check box. Larger ranges are only
    // repainted.
    if (topLeft == bottomRight) {
        if (auto* item = dynamic_cast<LayerItem*>(itemFromIndex(topLeft))) {
            MLayer* layer = item->GetLayer();
            const bool checked = item->checkState(0) == Qt::Checked;
            // Compares with the layer's present state, so a check mark set from code to match the
            // layer, or a change of text, sends no signal and starts no loop.
            if (checked && !layer->IsVisible())
                emit item->ShowLayerSignal(layer);
            else if (!checked && layer->IsVisible())
                emit item->HideLayerSignal(layer);
        }
    }
    // The view still repaints what changed.
    QTreeWidget::dataChanged(topLeft, bottomRight, roles);
}

void MListPane::contextMenuRequested(const QPoint& position)
{
    // Null over empty space; the casts then all fail and no menu opens.
    QTreeWidgetItem* row = itemAt(position);
    if (auto* entry = dynamic_cast<LegendItem*>(row))
        entry->ShowContextMenu();
    else if (auto* scheme = dynamic_cast<LegendSchemeItem*>(row))
        scheme->ShowContextMenu();
    else if (auto* dataset = dynamic_cast<VariableItem*>(row))
        dataset->ShowContextMenu();
    else if (auto* layer = dynamic_cast<LayerItem*>(row))
        layer->ShowContextMenu();
}

// ---- Dragging -------------------------------------------------------------------------------

void MListPane::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    QTreeWidgetItem* row = itemAt(event->pos());
    // The rectangle of an item leaves out the indentation, so a press on the expansion arrow does
    // not arm a drag.
    if (row && visualItemRect(row).contains(event->pos())) {
        mPressPosition = event->pos();
        mDragArmed = true;
    }
}

void MListPane::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    mDragArmed = false;
}

void MListPane::mouseMoveEvent(QMouseEvent* event)
{
    // The base class is not called at all, which keeps the view from starting a drag of its own.
    // Small movements up to the platform's drag distance count as a click.
    if (!mDragArmed || (mPressPosition - event->pos()).manhattanLength() <= QApplication::startDragDistance())
        return;
    // Disarmed before the drag starts, so one press starts at most one drag even if the release
    // event does not arrive here.
    mDragArmed = false;
    // Takes the row that was pressed, not the one the pointer has reached by now.
    StartDrag(itemAt(mPressPosition));
}

void MListPane::StartDrag(QTreeWidgetItem* row)
{
    QObject* object = nullptr;
    const char* type = nullptr;
    if (auto* layer = dynamic_cast<LayerItem*>(row)) {
        object = layer;
        type = layerMimeType;
    } else if (auto* scheme = dynamic_cast<LegendSchemeItem*>(row)) {
        object = scheme;
        type = schemeMimeType;
    } else if (auto* entry = dynamic_cast<LegendItem*>(row)) {
        object = entry;
        type = itemMimeType;
    } else {
        // Dataset rows and empty space cannot be dragged.
        return;
    }
    auto* data = new QMimeData;
    // Issue, Bind and End frame one drag. The drop handlers resolve the row while dragRunner is
    // running, so End must come after it returns.
    data->setData(Format(type), LegendDragRegistry::Issue(this, object, Format(type)));
    LegendDragRegistry::Bind(data);
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the data, which must not be deleted here.
    drag->setMimeData(data);
    dragRunner(drag);
    LegendDragRegistry::End();
}

bool MListPane::DraggedRow(const QMimeData* data, const QString& format, MListPane*& source,
                           QTreeWidgetItem*& row) const
{
    return LegendDragRegistry::Resolve(data, format, source, row);
}

void MListPane::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data->hasFormat(Format(datasetMimeType))) {
        // An event that is not accepted stays refused, so returning is enough to turn the payload
        // away.
        if (OneDataset(data->data(Format(datasetMimeType))))
            event->acceptProposedAction();
        return;
    }
    if (data->hasFormat(Format(geographyMimeType))) {
        if (data->data(Format(geographyMimeType)).size() >= 4)
            event->acceptProposedAction();
        return;
    }
    for (const char* type : { schemeMimeType, itemMimeType, layerMimeType }) {
        if (!data->hasFormat(Format(type)))
            continue;
        MListPane* source = nullptr;
        QTreeWidgetItem* row = nullptr;
        // Rows of other legends pass here too; whether they may land is decided per target in
        // dragMoveEvent and again on the drop.
        if (DraggedRow(data, Format(type), source, row))
            event->acceptProposedAction();
        return;
    }
}

void MListPane::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->pos());
    if (!target)
        return;
    const QMimeData* data = event->mimeData();
    if (data->hasFormat(Format(datasetMimeType))) {
        // A dataset may hover only over a top-level row, that is, a layer.
        if (OneDataset(data->data(Format(datasetMimeType))) && !target->parent())
            event->acceptProposedAction();
        return;
    }
    if (data->hasFormat(Format(geographyMimeType))) {
        if (data->data(Format(geographyMimeType)).size() >= 4)
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    MListPane* source = nullptr;
    QTreeWidgetItem* dragged = nullptr;
    if (data->hasFormat(Format(layerMimeType))) {
        if (!DraggedRow(data, Format(layerMimeType), source, dragged)) {
            event->ignore();
            return;
        }
        const bool onLayer = dynamic_cast<LayerItem*>(target) != nullptr;
        // A layer from another legend may go onto any layer row; one of this legend onto any but
        // itself.
        event->setAccepted(source != this ? onLayer : onLayer && target != dragged);
        return;
    }
    for (const char* type : { schemeMimeType, itemMimeType }) {
        if (!data->hasFormat(Format(type)))
            continue;
        const bool known = DraggedRow(data, Format(type), source, dragged) && source == this;
        // Schemes and entries can only be reordered among their siblings, and never leave their
        // legend.
        event->setAccepted(known && target != dragged && target->parent() == dragged->parent());
        return;
    }
    event->ignore();
}

// ---- Dropping -------------------------------------------------------------------------------

void MListPane::dropEvent(QDropEvent* event)
{
    // Null below the last row. Each handler decides for itself whether that is a valid place.
    QTreeWidgetItem* target = itemAt(event->pos());
    const QMimeData* data = event->mimeData();
    bool done = false;
    if (data->hasFormat(Format(datasetMimeType)))
        done = DropDataset(event, target);
    else if (data->hasFormat(Format(geographyMimeType)))
        done = DropGeography(event, target);
    else if (data->hasFormat(Format(schemeMimeType)))
        done = DropSibling(event, target, Format(schemeMimeType), true);
    else if (data->hasFormat(Format(itemMimeType)))
        done = DropSibling(event, target, Format(itemMimeType), false);
    else if (data->hasFormat(Format(layerMimeType)))
        done = DropLayer(event, target);
    // A handler returns false when it turned the drop away, which tells the drag source that
    // nothing was taken.
    if (!done)
        event->ignore();
}

// Gives the canvas position for a new layer: at the end for empty space, directly below a layer
// row (row 2 gives 3), and at the top for a scheme, dataset or entry row.
int MListPane::DropPosition(QTreeWidgetItem* target) const
{
    if (!target) {
        LayerCanvasHost* canvas = mOwner ? mOwner->GetLegendCanvas() : nullptr;
        return canvas ? canvas->GetLayerCount() : 0;
    }
    if (auto* layerRow = dynamic_cast<LayerItem*>(target))
        return CanvasLayers().indexOf(layerRow->GetLayer()) + 1;
    return 0;
}

QString MListPane::LayerNameFor(const MGeoData* geography) const
{
    QStringList taken;
    for (MLayer* layer : CanvasLayers())
        taken << layer->GetName();
    const QString name = geography->GetName();
    QString candidate = name;
    // Numbers start at 2: with "Roads" and "Roads 2" taken, the next layer is called "Roads 3".
    for (int number = 2; taken.contains(candidate); ++number)
        candidate = name + QLatin1Char(' ') + QString::number(number);
    return candidate;
}

bool MListPane::DropDataset(QDropEvent* event, QTreeWidgetItem* target)
{
    DataId id;
    if (!OneDataset(event->mimeData()->data(Format(datasetMimeType)), &id))
        return false;
    // A key from outside names nothing unless the project has that dataset.
    MGeoData* geography = ProjectGeography(id.GeoId());
    // The payload is just a number, so the geography, its data source and the dataset itself are
    // all looked up before anything is accepted.
    if (!geography || !geography->GetDataSource() || !geography->GetDataSource()->GetDataset(id))
        return false;
    event->acceptProposedAction();
    if (mOwner)
        mOwner->AddLegendGeography(geography, LayerNameFor(geography), id, DropPosition(target));
    return true;
}

bool MListPane::DropGeography(QDropEvent* event, QTreeWidgetItem* target)
{
    const QList<qint32> values = PayloadInts(event->mimeData()->data(Format(geographyMimeType)));
    MGeoData* geography = values.isEmpty() ? nullptr : ProjectGeography(values.first());
    if (!geography)
        return false;
    event->acceptProposedAction();
    // The invalid id tells the owner that no dataset comes with the geography. As with datasets,
    // the drop counts as handled even when there is no owner.
    if (mOwner)
        mOwner->AddLegendGeography(geography, LayerNameFor(geography), DataId(-1), DropPosition(target));
    return true;
}

bool MListPane::DropSibling(QDropEvent* event, QTreeWidgetItem* target, const QString& format, bool settle)
{
    MListPane* source = nullptr;
    QTreeWidgetItem* dragged = nullptr;
    if (!DraggedRow(event->mimeData(), format, source, dragged) || source != this)
        return false;
    if (!target || target == dragged || target->parent() != dragged->parent())
        return false;
    // Returns true although nothing moves, so dropEvent does not call ignore on the event.
    if (!CopyMoveOrLink(event->proposedAction()))
        return true;
    // The target's index is taken while the dragged row is still in place. With rows A, B, C,
    // dropping A on C inserts at 2 and gives B, C, A; dropping C on A inserts at 0 and gives C, A,
    // B. A row moved down thus lands below its target, one moved up above it.
    const int index = target->parent() ? target->parent()->indexOfChild(target) : indexOfTopLevelItem(target);
    MoveRow(dragged, index, settle);
    event->acceptProposedAction();
    return true;
}

bool MListPane::DropLayer(QDropEvent* event, QTreeWidgetItem* target)
{
    MListPane* source = nullptr;
    QTreeWidgetItem* dragged = nullptr;
    if (!DraggedRow(event->mimeData(), Format(layerMimeType), source, dragged) || target == dragged)
        return false;
    auto* draggedLayer = dynamic_cast<LayerItem*>(dragged);
    if (!draggedLayer)
        return false;
    auto* targetLayer = dynamic_cast<LayerItem*>(target);
    if (source != this) {
        // A layer of another map is copied into this one.
        auto* layer = dynamic_cast<MGeoLayer*>(draggedLayer->GetLayer());
        MGeoData* geography = layer ? layer->GetGeoData() : nullptr;
        // All checks stand before the event is accepted, so a refused copy leaves both maps
        // untouched.
        if (!geography || !mOwner)
            return false;
        if (!TimeFormatsFit(mOwner->GetLegendTimeFormat(), geography->GetTheTimeFormat())) {
            // Told once the drop is over, not inside the drag's own event handling.
            QTimer::singleShot(0, this, [this] {
                QMessageBox::warning(this, applicationName,
                                     QStringLiteral("The geography could not be added to the map because the time "
                                                    "formats are not compatible"));
            });
            return false;
        }
        LayerCanvasHost* canvas = mOwner->GetLegendCanvas();
        // The copy takes the target layer's own place and pushes it down, unlike dropped datasets,
        // which go below the target. Without a layer row as target it goes to the end.
        const int position =
            targetLayer ? CanvasLayers().indexOf(targetLayer->GetLayer()) : (canvas ? canvas->GetLayerCount() : 0);
        mOwner->AddLegendLayerCopy(geography, layer->GetProperties(), position);
        event->acceptProposedAction();
        return true;
    }
    // Within this legend a layer row moves only onto another layer row.
    if (!targetLayer)
        return false;
    // The id and the index are read before MoveRow, which processes pending events; those may
    // rebuild the rows and leave draggedLayer and targetLayer dangling.
    const int layerId = draggedLayer->GetLayer()->GetLayerId();
    const int index = indexOfTopLevelItem(targetLayer);
    MoveRow(dragged, index, true);
    // The canvas is given the same index as the row, which relies on both listing the layers in
    // the same order.
    if (LayerCanvasHost* canvas = mOwner ? mOwner->GetLegendCanvas() : nullptr)
        canvas->MoveLayer(layerId, index);
    event->acceptProposedAction();
    return true;
}

void MListPane::MoveRow(QTreeWidgetItem* row, int index, bool settle)
{
    QList<bool> states;
    // Taking a row out of the tree loses the expansion of the row and everything below it, so it
    // is recorded first.
    RecordExpansion(row, states);
    // Becomes null if the row is deleted while events are processed below. It has to be tested
    // before row is touched again.
    QPointer<QObject> alive(dynamic_cast<QObject*>(row));
    if (QTreeWidgetItem* parent = row->parent()) {
        parent->takeChild(parent->indexOfChild(row));
        parent->insertChild(index, row);
    } else {
        takeTopLevelItem(indexOfTopLevelItem(row));
        insertTopLevelItem(index, row);
    }
    if (settle)
        QCoreApplication::processEvents();
    // What ran meanwhile may have rebuilt the rows.
    if (alive && row->treeWidget() == this)
        RestoreExpansion(row, states);
}

// Records the row before its children, depth first. RestoreExpansion consumes the list in the same
// order, so the two walks must stay alike.
void MListPane::RecordExpansion(QTreeWidgetItem* row, QList<bool>& states)
{
    VELT_ASSERT_MSG(row->treeWidget(), "tree");
    states.append(row->isExpanded());
    for (int i = 0; i < row->childCount(); ++i)
        RecordExpansion(row->child(i), states);
}

void MListPane::RestoreExpansion(QTreeWidgetItem* row, QList<bool>& states)
{
    VELT_ASSERT_MSG(row->treeWidget(), "tree");
    // If the row has gained children meanwhile, the list runs out early and the remaining rows
    // keep the state they have.
    if (!states.isEmpty())
        row->setExpanded(states.takeFirst());
    for (int i = 0; i < row->childCount(); ++i)
        RestoreExpansion(row->child(i), states);
}
