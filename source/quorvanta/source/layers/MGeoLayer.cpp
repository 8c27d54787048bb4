/*
 * Ties one geography's shared selection attributes to the graphics items and the time of the view
 * that shows them. Selecting methods write the selected state into those attributes and then call
 * UpdateLinkedViews, while AttributeChanged brings the look of the affected items up to date.
 * Vector geographies are selected by object id, raster ones by column and row. A static geography
 * is always looked at with time 0. Save and Restore must handle the same fields in the same order,
 * with Restore also accepting older record layouts.
 */
#include "layers/MGeoLayer.h"

#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MRasterAttributes.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MVectorData.h"
#include "VELT_MissingData.h"
#include "VersionNumbers.h"
#include "base/ErrorReporting.h"
#include "layers/LayerCanvasHost.h"
#include "layers/LayerKind.h"
#include "layers/LayerViewHost.h"
#include "layers/LittleEndianDoubles.h"
#include "layers/MGraphicsBase.h"
#include "neighborDatum.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "velt_error.h"

#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <cstring>

namespace {

// The attribute state number that means selected; MGraphicsBase::HasState is asked for the same
// number when an item picks its look.
constexpr int kSelected = 1;

} // namespace

// The base class is constructed before mGeoData, so the attributes come from the parameter and not
// from the member. A null geography is accepted and passes null attributes on.
MGeoLayer::MGeoLayer(MGeoData* geography, int layerType)
    : MLayer(layerType, geography ? geography->GetAttributes(0) : nullptr), mGeoData(geography)
{
}

MGeoLayer::MGeoLayer() = default;

MGeoLayer::~MGeoLayer() = default;

// ---- Time and realization -------------------------------------------------------------------

qint64 MGeoLayer::GetTime()
{
    // Tested before the view, so a static geography answers 0 even when no window shows the layer.
    if (mGeoData && mGeoData->IsStatic())
        return 0;
    return mView ? mView->GetWindowTime() : -1;
}

// GetTime is virtual; testing for a static geography here first keeps the selection time at 0
// whatever an override of GetTime returns.
qint64 MGeoLayer::SelectionTime() { return mGeoData && mGeoData->IsStatic() ? 0 : GetTime(); }

void MGeoLayer::SetRealization(int realization)
{
    MLayer::SetRealization(realization);
    mRealization = realization;
}

bool MGeoLayer::LayerChanged()
{
    emit LayerChangedSignal(this);
    return true;
}

MLayerProperties MGeoLayer::GetProperties() const
{
    // The base class fills its part first and the four fields kept here are then set over it.
    // SetProperties copies the same four back, so a field added to one belongs in the other.
    MLayerProperties properties = MLayer::GetProperties();
    properties.name = mName;
    properties.nameSetByUser = mNameSetByUser;
    properties.visible = mVisible;
    properties.kind = mLayerType;
    return properties;
}

void MGeoLayer::SetProperties(const MLayerProperties& properties)
{
    MLayer::SetProperties(properties);
    mName = properties.name;
    mNameSetByUser = properties.nameSetByUser;
    mVisible = properties.visible;
    mLayerType = properties.kind;
    // The geography layers are reset only when CalculateBounds returns true. Items are refreshed
    // before the redraw so that it paints their new look, and the signal goes out last so that
    // receivers find the new properties in place.
    if (mLayerView && mLayerView->CalculateBounds())
        mLayerView->ResetGeoLayers();
    RefreshItems();
    if (mLayerView)
        mLayerView->Redraw();
    emit LayerChangedSignal(this);
}

RectInT MGeoLayer::GetBoundsInT() const
{
    // The x and y extent comes from the layer's bounds and the t extent from the time span,
    // converted to double. No end flag is set.
    RectInT box;
    box.xmin = mBounds.xmin;
    box.xmax = mBounds.xmax;
    box.ymin = mBounds.ymin;
    box.ymax = mBounds.ymax;
    box.tmin = double(mTimeSpan.startTime);
    box.tmax = double(mTimeSpan.endTime);
    box.closedEnds = 0;
    return box;
}

bool MGeoLayer::IsStatic() const
{
    // A dataset that cannot be found, or a geography without a data source, counts as not static.
    // With no dataset ids the loop does not run, and a static geography alone gives true.
    if (!mGeoData || !mGeoData->IsStatic())
        return false;
    const MDataSource* source = mGeoData->GetDataSource();
    for (const DataId& id : GetDataIds()) {
        const MDataset* dataset = source ? source->GetDataset(id) : nullptr;
        if (!dataset || !dataset->IsStatic())
            return false;
    }
    return true;
}

bool MGeoLayer::UsesDataSource(MDataSource* source) const
{
    // The test for a null source keeps a null argument from matching a geography that has no data
    // source.
    return mGeoData && source && mGeoData->GetDataSource() == source;
}

bool MGeoLayer::DependsOnGeographyData(MGeoData* geography) const { return geography == mGeoData && IsDataDriven(); }

// ---- Selection ------------------------------------------------------------------------------

void MGeoLayer::ClearViewSelection()
{
    // The attributes are shared, so this clears the selection for the other views of the geography
    // too. It does not call UpdateLinkedViews: the selecting methods that start with it do so
    // once, after setting their new selection.
    MAttributes* attributes = GetAttributes();
    if (!attributes)
        return;
    attributes->SetAllAttribute(kSelected, false);
    mSelection = SelectionRecord();
}

// The record is taken by value, so passing mSelection itself works although ClearViewSelection
// resets that member before the record is stored. Without attributes nothing is stored.
void MGeoLayer::SetSelection(SelectionRecord record)
{
    MAttributes* attributes = GetAttributes();
    if (!attributes)
        return;
    ClearViewSelection();
    mSelection = record;
    attributes->SetAttributeIds(kSelected, record.ids, true);
    UpdateLinkedViews();
}

// Built from the attributes and not from mSelection, which in this class only SetSelection and
// ClearViewSelection write. Selections made by point, by range or in another view are therefore
// included.
SelectionRecord MGeoLayer::GetSelectedObjectIds() const
{
    SelectionRecord record;
    if (MAttributes* attributes = GetAttributes()) {
        for (unsigned id : attributes->GetIdsByState(kSelected, true))
            record.ids.insert(id);
    }
    return record;
}

int MGeoLayer::GetSelectedCount()
{
    MAttributes* attributes = GetAttributes();
    return attributes ? attributes->GetStateCount(kSelected, true) : 0;
}

bool MGeoLayer::IsObjectSelected(int index)
{
    MAttributes* attributes = GetAttributes();
    return attributes && attributes->GetAttribute(kSelected, unsigned(index));
}

// Leaves out UpdateLinkedViews, so a caller that changes many objects can announce them together
// afterwards.
void MGeoLayer::SetObjectSelected(int index, bool selected)
{
    if (MAttributes* attributes = GetAttributes())
        attributes->SetAttribute(kSelected, unsigned(index), selected);
}

// Counted by state, so that a raster's bit grid is never read as one byte per cell.
bool MGeoLayer::HasSelection() { return GetSelectedCount() > 0; }

void MGeoLayer::SelectAll()
{
    if (MAttributes* attributes = GetAttributes())
        attributes->SetAllAttribute(kSelected, true);
    UpdateLinkedViews();
}

void MGeoLayer::InvertSelection()
{
    if (MAttributes* attributes = GetAttributes())
        attributes->ToggleAllAttributeIds(kSelected);
    UpdateLinkedViews();
}

void MGeoLayer::SelectObjectsByValue(const DataId& id, const QSet<MDatum>& values)
{
    // Clearing first makes the matches replace the old selection instead of adding to it. The
    // linked views are updated even when nothing matches, because the clearing itself may have
    // changed what they show.
    ClearViewSelection();
    const qint64 time = SelectionTime();
    if (mGeoData)
        mGeoData->SelectObjectsByValue(kSelected, id, time, values, 0);
    UpdateLinkedViews();
}

void MGeoLayer::SelectObjectsByRange(const DataId& id, double low, double high)
{
    ClearViewSelection();
    const qint64 time = SelectionTime();
    if (mGeoData)
        mGeoData->SelectObjectsByRange(kSelected, id, time, low, high, 0);
    UpdateLinkedViews();
}

bool MGeoLayer::ObjectsWillBeRemoved(const QSet<int>& objectIndices)
{
    RemoveObjects(objectIndices);
    return true;
}

void MGeoLayer::PrimarySelectorStatusChanged(bool isPrimary)
{
    // The base class handles the change of role first. A layer that stops being the primary
    // selector then takes its rubber band away, through its own view if it has one and otherwise
    // through the layer view.
    MLinker::PrimarySelectorStatusChanged(isPrimary);
    if (isPrimary)
        return;
    if (mView)
        mView->HideSelectionRect();
    else if (mLayerView)
        mLayerView->HideSelectionRect();
}

void MGeoLayer::AttributeChanged(const changedAttributes& change)
{
    // Only the items of the changed objects are refreshed, and ids beyond the item list are
    // ignored by UpdateObjectItems. The view announces the change once, after the whole loop.
    for (uint id : change.ids)
        UpdateObjectItems(int(id));
    if (mView)
        mView->AnnounceSelectionChange();
}

// ---- Items ----------------------------------------------------------------------------------

namespace {

// MGraphicsBase does not derive from QGraphicsItem, so this is a cast across to the item's other
// base class. It gives null for an item without that part, and callers must test for it.
QGraphicsItem* GraphicsItem(MGraphicsBase* item) { return dynamic_cast<QGraphicsItem*>(item); }

} // namespace

bool MGeoLayer::UpdateTime(qint64 time)
{
    // For a static geography a requested time of 500 becomes 0, the same time GetTime reports, so
    // items are tested against one consistent time.
    const qint64 shown = mGeoData && mGeoData->IsStatic() ? 0 : time;
    const bool changed = MLayer::UpdateTime(shown);
    MAttributes* attributes = GetAttributes();
    for (const QVector<MGraphicsBase*>& group : mItems) {
        for (MGraphicsBase* item : group) {
            QGraphicsItem* graphics = GraphicsItem(item);
            if (!graphics)
                continue;
            const bool wasVisible = graphics->isVisible();
            const bool show = IsVisible() && item->ExistsAtTime(shown);
            graphics->setVisible(show);
            // Hidden items are skipped and catch up when they are next shown. An item that was
            // already visible keeps its look unless the time changed.
            if (show && (!wasVisible || changed))
                item->UpdateAppearance(attributes);
        }
    }
    return changed;
}

QRectF MGeoLayer::GetSelectionBounds()
{
    QRectF bounds(0, 0, 0, 0);
    MAttributes* attributes = GetAttributes();
    if (!attributes)
        return bounds;
    // The first visible item replaces the placeholder rectangle instead of being united with it,
    // so the origin does not slip into the result: a lone item spanning 10 to 20 gives 10 to 20,
    // not 0 to 20.
    bool first = true;
    // The same object index is used for the attributes and the item groups, and their sizes may
    // differ; the smaller one keeps both lookups in range.
    const int count = qMin(attributes->GetSize(), mItems.size());
    for (int i = 0; i < count; ++i) {
        if (!attributes->GetAttribute(kSelected, unsigned(i)))
            continue;
        for (MGraphicsBase* item : mItems[i]) {
            QGraphicsItem* graphics = GraphicsItem(item);
            if (!graphics || !graphics->isVisible())
                continue;
            bounds = first ? item->GetSceneBoundingRect() : UniteRects(bounds, item->GetSceneBoundingRect());
            first = false;
        }
    }
    return bounds;
}

bool MGeoLayer::UpdateObjectItems(int objectIndex)
{
    // The unsigned comparison rejects negative indices as well: -1 turns into 4294967295, which is
    // beyond the size of the list.
    if (unsigned(objectIndex) >= unsigned(mItems.size()))
        return false;
    const qint64 time = GetTime();
    for (MGraphicsBase* item : mItems[objectIndex]) {
        // An object can have several items for different times. The first one that exists now is
        // refreshed and ends the search; the others get their look from UpdateTime when they
        // appear.
        if (item->ExistsAtTime(time) && item->GetObjectId() == objectIndex)
            return item->UpdateAppearance(GetAttributes());
    }
    return false;
}

QSet<uint> MGeoLayer::ObjectsInSceneRect(const QRectF& rect, Qt::ItemSelectionMode mode) const
{
    QSet<uint> ids;
    // Items can only be picked through a view with a scene, so without one the result is empty.
    // The set merges several picked items of one object into a single id.
    if (!mView || !mView->GetHostView()->scene())
        return ids;
    for (MGraphicsBase* item : ItemsPicked(rect, mode))
        ids.insert(uint(item->GetObjectId()));
    return ids;
}

bool MGeoLayer::SelectAtPoint(const QPointF& worldPoint, bool toggle)
{
    MAttributes* attributes = GetAttributes();
    if (!mGeoData || !attributes)
        return false;
    // Vector objects are picked through their graphics items, while raster cells are found by
    // asking the data source, without any item.
    if (qobject_cast<MVectorData*>(mGeoData)) {
        QSet<uint> ids;
        const QGraphicsView* view = mView ? mView->GetHostView() : nullptr;
        if (view && view->scene()) {
            // The topmost object under the pixel of the point, the pixel as a scene rectangle.
            const QPoint pixel = view->mapFromScene(worldPoint);
            // The two-point QRect includes both corners, so a point at pixel (50, 30) gives a
            // rectangle 2 pixels wide and high, from (49, 29) to (50, 30).
            const QRectF area = view->mapToScene(QRect(QPoint(pixel.x() - 1, pixel.y() - 1), pixel)).boundingRect();
            for (MGraphicsBase* item : ItemsPicked(area, Qt::IntersectsItemShape, 1))
                ids.insert(uint(item->GetObjectId()));
        }
        // Neither choice clears the earlier selection: without toggle the object is added to it. A
        // caller that wants a fresh selection has to clear first. A miss leaves the set empty and
        // still returns true.
        if (toggle)
            attributes->ToggleAttributeIds(kSelected, ids);
        else
            attributes->SetAttributeIds(kSelected, ids, true);
    } else {
        auto* raster = qobject_cast<MRasterData*>(mGeoData);
        VELT_ASSERT_MSG(raster, "rData");
        auto* cells = dynamic_cast<MRasterAttributes*>(attributes);
        unsigned column = 0, row = 0;
        // PointQuery fills column and row only for use after it succeeds. When it fails, the
        // method returns before any attribute is changed or any view is updated.
        if (!cells || !raster->GetRasterDataSource()->PointQuery(worldPoint.x(), worldPoint.y(), column, row, false))
            return false;
        SelectCell(*cells, column, row, toggle);
    }
    UpdateLinkedViews();
    return true;
}

void MGeoLayer::SelectCell(MRasterAttributes& cells, unsigned column, unsigned row, bool toggle)
{
    // Columns run along x and rows along y, so column 7 in row 3 is the rectangle at (7, 3) with
    // width and height 1.
    const QRect cell(int(column), int(row), 1, 1);
    if (toggle)
        cells.ToggleAttributeRect(kSelected, cell);
    else
        cells.SetAttributeRect(kSelected, cell, true);
}

bool MGeoLayer::SelectInRects(const QRectF& current, const QRectF& previous, bool additive)
{
    MAttributes* attributes = GetAttributes();
    if (!mGeoData || !attributes)
        return false;
    // The layer's kind decides, not the type of the geography, and a layer without a kind goes the
    // object way. Both ways first undo what the previous rectangle selected, unless additive, and
    // then select what the current one holds.
    const LayerKind* kind = GetKind();
    if (kind && kind->SelectsCells()) {
        auto* raster = qobject_cast<MRasterData*>(mGeoData);
        VELT_ASSERT_MSG(raster, "rData");
        auto* cells = dynamic_cast<MRasterAttributes*>(attributes);
        const MRasterDataSource* source = raster->GetRasterDataSource();
        const auto cellRange = [source](const QRectF& rect, QRect& range) {
            unsigned firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
            if (!source->RectQuery(rect, false, firstColumn, firstRow, lastColumn, lastRow))
                return false;
            // The two-point QRect includes its last corner, which fits the last column and row:
            // columns 2 to 5 give a width of 4.
            range = QRect(QPoint(int(firstColumn), int(firstRow)), QPoint(int(lastColumn), int(lastRow)));
            return true;
        };
        QRect range;
        // The whole previous range is cleared before the current one is set. In the other order,
        // cells in the overlap of the two would end up deselected.
        if (cells && !additive && cellRange(previous, range))
            cells->SetAttributeRect(kSelected, range, false);
        if (cells && cellRange(current, range))
            cells->SetAttributeRect(kSelected, range, true);
    } else {
        const auto mode = Qt::ItemSelectionMode(mItemSelectionMode);
        const QSet<uint> inside = ObjectsInSceneRect(current, mode);
        if (!additive) {
            QSet<uint> left = ObjectsInSceneRect(previous, mode);
            // Only objects that left the rubber band are deselected. With 1, 2 and 3 inside before
            // and 2, 3 and 4 now, object 1 is cleared and the others are set, so 2 and 3 never
            // flicker through the unselected state.
            left.subtract(inside);
            attributes->SetAttributeIds(kSelected, left, false);
        }
        attributes->SetAttributeIds(kSelected, inside, true);
    }
    UpdateLinkedViews();
    return true;
}

// ---- Neighbours of the selection ------------------------------------------------------------

void MGeoLayer::SetSelectedObjectWeightSetId(int id)
{
    // An unknown id returns before either member changes, so the previous choice stays in force.
    // Without a geography every id from 0 up is ignored.
    if (id >= 0 && !(mGeoData && mGeoData->GetSpatialWeightSet(id)))
        return;
    mUseSelectedObjectWeightSet = id >= 0;
    mSelectedObjectWeightSetId = id;
}

bool MGeoLayer::PrecalculateSelectedObjectWeights()
{
    // Nothing chosen, nothing to calculate.
    if (!mUseSelectedObjectWeightSet)
        return false;
    // The checks stand inside the try block, so whatever is thrown here, by them or by the
    // calculation, ends as an error report and a false result.
    try {
        VELT_ASSERT(mSelectedObjectWeightSetId >= 0);
        VELT_ASSERT(mGeoData);
        const qint64 time = SelectionTime();
        AdjacencySet* adjSet = mGeoData->GetSpatialWeightSet(mSelectedObjectWeightSetId);
        VELT_ASSERT(adjSet);
        return adjSet->PrecalculateSpatialWeights(time, true);
    } catch (...) {
        ErrorReporting::Report(std::current_exception(),
                               ErrorReporting::CommandFailureText(QStringLiteral("creating the spatial weight set")));
        return false;
    }
}

bool MGeoLayer::NeighboursInWeightSet(const QVector<unsigned>& objects, qint64 time, QSet<unsigned>& neighbours)
{
    VELT_ASSERT_MSG(mSelectedObjectWeightSetId >= 0, "mSelectedObjectWeightSetId >= 0");
    AdjacencySet* adjSet = mGeoData ? mGeoData->GetSpatialWeightSet(mSelectedObjectWeightSetId) : nullptr;
    VELT_ASSERT_MSG(adjSet, "adjSet");
    // The weights for this time have to be calculated before the rows are read. Unlike
    // PrecalculateSelectedObjectWeights, nothing is caught here, so exceptions reach the caller.
    if (!adjSet->PrecalculateSpatialWeights(time, true))
        return false;
    const VELT_MissingData noneMissing;
    for (unsigned object : objects) {
        QVector<neighborDatum> row;
        // An object whose row cannot be read is passed over and the rest still count. Neighbours
        // are added to whatever the set already holds, and they may include the given objects
        // themselves.
        if (!adjSet->GetSpatialWeights(object, time, row, noneMissing, true))
            continue;
        for (const neighborDatum& neighbour : row)
            neighbours.insert(unsigned(neighbour.id));
    }
    return true;
}

void MGeoLayer::SelectSchemeEntry(const MLayerColorScheme& scheme, const DataId& dataset, int entry)
{
    // Deselecting up front is what leaves the selection empty when the scheme is missing or the
    // row lies past its end.
    if (mLayerView)
        mLayerView->DeselectAll();
    if (entry < 0) {
        // The geography picks the objects without a value for an empty set of values.
        SelectObjectsByValue(dataset, QSet<MDatum>());
        return;
    }
    MColorScheme* colors = scheme.GetScheme();
    if (!colors)
        return;
    // Type 3 is handled as a classified scheme and type 4 as a categorical one; other types select
    // nothing. With 5 intervals, row 4 is the last that selects and row 5 falls through.
    if (colors->GetType() == 3) {
        auto* classScheme = dynamic_cast<MClassifiedColorScheme*>(colors);
        VELT_ASSERT_MSG(classScheme, "classScheme");
        if (entry < classScheme->GetIntervalCount()) {
            const AttributeClass interval = classScheme->GetInterval(entry);
            SelectObjectsByRange(dataset, interval.minimum, interval.maximum);
        }
    } else if (colors->GetType() == 4) {
        auto* catScheme = dynamic_cast<MCategoricalColorScheme*>(colors);
        VELT_ASSERT_MSG(catScheme, "catScheme");
        const QList<AttributeCategory> categories = catScheme->GetCategories();
        if (entry < categories.size())
            SelectObjectsByValue(dataset, categories[entry].values);
    }
}

// ---- Project record -------------------------------------------------------------------------

void MGeoLayer::ReadRectInT(QDataStream& stream, RectInT& box)
{
    // The values are collected here first, so a read that fails halfway leaves the box as it was.
    double values[6] = { 0, 0, 0, 0, 0, 0 };
    for (double& value : values) {
        if (!ReadLittleEndianDouble(stream, value))
            return;
    }
    box.xmin = values[0];
    box.ymin = values[1];
    box.tmin = values[2];
    box.xmax = values[3];
    box.ymax = values[4];
    box.tmax = values[5];
}

void MGeoLayer::WriteRectInT(QDataStream& stream, const RectInT& box)
{
    // The order of this list must match the indices ReadRectInT uses: all three minima, then all
    // three maxima.
    for (double value : { box.xmin, box.ymin, box.tmin, box.xmax, box.ymax, box.tmax })
        WriteLittleEndianDouble(stream, value);
}

void MGeoLayer::Save(QDataStream& stream)
{
    // A layer without a geography writes -1 as its id. The casts to qint32 fix the width of the
    // stored numbers, which Restore reads back as the same type.
    stream << qint32(mGeoData ? mGeoData->GetId() : -1) << mTimeSpan << qint32(mRealization);
    MLayer::Save(stream);
}

bool MGeoLayer::HoldsDataset(const DataId& id) const
{
    const MDataSource* source = mGeoData ? mGeoData->GetDataSource() : nullptr;
    return source && id.GeoId() == mGeoData->GetId() && source->GetDataset(id);
}

void MGeoLayer::Restore(QDataStream& stream)
{
    // The version of the record being loaded decides which fields are present and in what form.
    const int version = loadingVersionNumber;
    qint32 geographyId = -1;
    stream >> geographyId;
    const ControllerBase* controller = InstalledController();
    // The id is looked up only if it was read without error; an unknown id gives null.
    MGeoData* named = controller && stream.status() == QDataStream::Ok
                          ? controller->GetGeoData().value(geographyId, nullptr)
                          : nullptr;
    // A geography the project does not have, one other than the geography the layer was made for
    // (whose objects and attributes the layer already holds), or a box of other than three
    // dimensions, is damage; the owner of the record drops the layer.
    if (!named || (mGeoData && named != mGeoData)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // Set before MLayer::Restore runs, so that HoldsDataset, a virtual method the base class can
    // call, already answers for this geography.
    mGeoData = named;
    SetAttributes(mGeoData->GetAttributes(0));
    if (version < 160001) {
        qint32 dim = 0;
        stream >> dim;
        if (dim != 3) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        // Records before 160001 hold two corners of a box in place of the time span. Only the
        // third value of each, the time, is used, but x and y must be read too, to bring the
        // stream to the next field.
        double first[3] = { 0, 0, 0 };
        double second[3] = { 0, 0, 0 };
        for (double& value : first)
            ReadLittleEndianDouble(stream, value);
        for (double& value : second)
            ReadLittleEndianDouble(stream, value);
        mTimeSpan = TimeStamp(TimeStamp::TimeFromDouble(first[2]), TimeStamp::TimeFromDouble(second[2]), true, true);
    } else {
        stream >> mTimeSpan;
    }
    // A record from before 306010, such as 306009, has no realization, so the layer shows 0.
    // Reading one anyway would shift everything MLayer::Restore reads next.
    mRealization = 0;
    if (version >= 306010) {
        qint32 realization = 0;
        stream >> realization;
        mRealization = realization;
    }
    MLayer::Restore(stream);
    // Marking the neighbours of the selection through a weight set the geography no longer has
    // (or a damaged id) would fail an internal check at the first redraw: the layer keeps
    // everything else and stops marking neighbours.
    if (mUseSelectedObjectWeightSet
        && (mSelectedObjectWeightSetId < 0 || !mGeoData->GetSpatialWeightSet(mSelectedObjectWeightSetId))) {
        // Both members are reset together, giving the same state as
        // SetSelectedObjectWeightSetId(-1).
        mUseSelectedObjectWeightSet = false;
        mSelectedObjectWeightSetId = -1;
    }
}
