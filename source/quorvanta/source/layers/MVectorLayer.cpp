/*
 * Draws, queries and selects the objects of a geography whose chains lie in a Kestrels store,
 * where a chain can have several observations over time. OpenGeometry fills the store; UpdateTime
 * then notes, per chain id, the record that is current in mRecordIds and restyles those records,
 * and drawing reads that table. Spatial queries ask the store or its tree at QueryTime instead and
 * turn the records found back into object indices. Selection changes are made on the attributes;
 * AttributeChanged gathers the changed ids and UpdateView later restyles and redraws them. Callers
 * use object indices while the store and the table use chain ids, so ToChainId and ToObjectIndex
 * stand between the two.
 */
#include "layers/MVectorLayer.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "HilbertTreeRecordLoader.h"
#include "KRObjectChain.h"
#include "Kestrels.h"
#include "MAttributes.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MRasterAttributes.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELT_Progress.h"
#include "WaitCursor.h"
#include "base/ErrorReporting.h"
#include "base/ProcessValues.h"
#include "layers/DrawableObjectLoan.h"
#include "layers/LayerKind.h"
#include "layers/LayerViewHost.h"
#include "layers/MObject.h"
#include "schemes/MSimpleLabelScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "velt_error.h"

#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The attribute DrawObjects tests: an object with it off is skipped, though its record stays in
// mRecordIds.
constexpr int kShown = 0;
// The attribute that AttributeChanged mirrors into mSelection.ids; changes to other attributes
// only become pending redraws.
constexpr int kSelected = 1;
// Above this many changed objects the whole view is redrawn instead of their rectangles.
constexpr int kMostRectangleRedraws = 10;
// Transforms of more records, and drawings of this many objects or more, report their progress.
constexpr int kProgressThreshold = 1000;

MLayerColorScheme SingleColour(const QColor& colour)
{
    return MLayerColorScheme(new MSingleColorScheme(colour, 1, 1), DataId(-1));
}

// A time inside the box's time range, each end counting only when the box includes it.
RectInT InstantBox(const Rect2D& space, qint64 t)
{
    // Start and end are the same instant, so both ends must be included; with either one open the
    // range would hold no time at all.
    return RectInT(space, timeRange(double(t), double(t), true, true));
}

} // namespace

MLayerSizeScheme MVectorLayer::SingleSize(int size)
{
    return MLayerSizeScheme(new MSingleSizeScheme(size), DataId(-1), false);
}

// ---- Construction and the store ---------------------------------------------------------------

MVectorLayer::MVectorLayer(int geographyType, MGeoData* geography) : MGeoLayer(geography, geographyType)
{
    ApplyDefaults(geographyType);
}

MVectorLayer::~MVectorLayer()
{
    WaitCursor busy;
    mKestrels.reset();
    mRecordIds.clear();
}

// A type other than the three keeps its colour schemes as constructed but still gets the selection
// colours, sizes, symbol and label set after the switch.
void MVectorLayer::ApplyDefaults(int geographyType)
{
    switch (geographyType) {
    case Points:
        mLineColorScheme = SingleColour(QColor(0, 0, 0, 255));
        mFillColorScheme = SingleColour(QColor(128, 128, 128, 255));
        mLinkMissingAttributes = true;
        mMissingLineColor = QColor(0, 0, 0, 255);
        mMissingLineStyle = Qt::SolidLine;
        // A selected point keeps its fill and stands out by its outline and by size 8 against the
        // normal 4.
        mUseSelectedFillColor = false;
        mUseSelectedOutlineColor = true;
        mUseSelectedPointSize = true;
        mSelectedPointSize = 8;
        break;
    case Lines:
        // The value 1 is red 0, green 0, blue 1, and fromRgb ignores the alpha bits, so the lines
        // are opaque and all but black.
        mLineColorScheme = SingleColour(QColor::fromRgb(1));
        mLinkMissingAttributes = true;
        break;
    case Polygons:
        // A default QColor is an invalid colour, which is not the same as black.
        mLineColorScheme = SingleColour(QColor());
        mFillColorScheme = SingleColour(QColor(0, 0, 0, 255));
        mLinkMissingAttributes = false;
        break;
    default: break;
    }
    mSelectedFillColor = ProcessValues::highlightColor;
    mSelectedOutlineColor = ProcessValues::highlightColor;
    mLineWidthScheme = SingleSize(1);
    mPointSizeScheme = SingleSize(4);
    mSymbolScheme = MLayerSymbolScheme(DataId(-1), new MSingleSymbolScheme(0), false);
    mLabelScheme = MLayerLabelScheme(new MSimpleLabelScheme(), DataId(-1));
}

// Reads into a local store and moves it to the member only when the read is complete, so false
// leaves the layer with no store. No store may be open beforehand; ClearItems drops an old one. A
// file that cannot be opened meets the assertion, not the false return.
bool MVectorLayer::OpenGeometry(const QString& path)
{
    VELT_ASSERT_MSG(!mKestrels, "mKestrels == NULL");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    VELT_ASSERT_MSG(file.isOpen(), "file.isOpen()");
    auto store = std::make_unique<Kestrels>();
    QDataStream in(&file);
    // A store read only in part is not kept: the layer would show it as if it were whole. A
    // malformed file is a failed read too.
    bool read = false;
    try {
        // QDataStream records a short read in its status and does not throw, so the status is
        // checked as well as the result of Open.
        read = store->Open(in, VELT_Progress::CheckForCancel) && in.status() == QDataStream::Ok;
    } catch (const velt_error&) {
        read = false;
    }
    if (!read)
        return false;
    mKestrels = std::move(store);
    // Room for one entry per chain, the most the table can hold. It stays empty, and nothing is
    // drawn, until UpdateTime fills it.
    mRecordIds.reserve(mKestrels->GetChainCount());
    UpdateBoundingRect();
    return true;
}

void MVectorLayer::ClearItems()
{
    // The record ids in the table have a meaning only within this store, so the two are dropped
    // together.
    mKestrels.reset();
    mRecordIds.clear();
}

// Without translation, or when the data is not vector data, both ids are the same number. A
// negative result means that the object has no chain, which GetChain turns into null.
int MVectorLayer::ToChainId(int objectIndex) const
{
    auto* vector = qobject_cast<MVectorData*>(mGeoData);
    if (mTranslateIds && vector)
        return vector->GetKestreletId(unsigned(objectIndex));
    return objectIndex;
}

// The result can be negative for a chain without an object, so callers test it before using it as
// an index.
int MVectorLayer::ToObjectIndex(int chainId) const
{
    auto* vector = qobject_cast<MVectorData*>(mGeoData);
    if (mTranslateIds && vector)
        return int(vector->GetObjectId(chainId));
    return chainId;
}

KRObjectChain* MVectorLayer::GetChain(int objectIndex)
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    const int chainId = ToChainId(objectIndex);
    return chainId < 0 ? nullptr : mKestrels->GetChainById(chainId);
}

const KRObjectChain* MVectorLayer::GetChain(int objectIndex) const
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    const int chainId = ToChainId(objectIndex);
    // The constness of this method does not reach through the pointer to the store, so the cast is
    // needed to pick the const GetChainById.
    return chainId < 0 ? nullptr : static_cast<const Kestrels&>(*mKestrels).GetChainById(chainId);
}

void MVectorLayer::RemoveObjects(const QSet<int>& objectIndices)
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    for (int index : objectIndices) {
        KRObjectChain* chain = GetChain(index);
        if (!chain)
            continue;
        // The table entry goes first, while the chain can still be asked for its id. An entry left
        // behind would make drawing load a record of a removed chain.
        mRecordIds.remove(chain->GetId());
        mKestrels->RemoveChain(chain);
        mSelection.ids.remove(uint(index));
    }
    // Removal can shrink the bounds, which growing a box cannot express, so they are rebuilt from
    // the remaining chains, once after the loop.
    UpdateBoundingRect();
}

int MVectorLayer::GetObjectCount() const
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    return mKestrels->GetChainCount();
}

void MVectorLayer::UpdateBoundingRect()
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    mTimeSpan = TimeStamp::Invalid;
    RectInT box;
    const HilbertTree& tree = *mKestrels->GetRTree();
    for (const KRObjectChain* chain : mKestrels->GetObjectChains()) {
        const RectInT region = chain->GetBoundingRegion(tree);
        // Written as a negated test so that a NaN coordinate is rejected too: a comparison with
        // NaN is false, whereas testing xmax < xmin would let it through into the bounds.
        if (!(region.xmax >= region.xmin && region.ymax >= region.ymin && region.tmax >= region.tmin))
            continue;
        box.xmin = std::min(box.xmin, region.xmin);
        box.xmax = std::max(box.xmax, region.xmax);
        box.ymin = std::min(box.ymin, region.ymin);
        box.ymax = std::max(box.ymax, region.ymax);
        mTimeSpan += TimeStamp(region.Time());
    }
    mBounds = Rect2D { box.xmin, box.xmax, box.ymin, box.ymax };
}

// ---- Time and look ----------------------------------------------------------------------------

qint64 MVectorLayer::QueryTime() const { return mGeoData && mGeoData->IsStatic() ? 0 : mTime; }

// Returns whether a scheme or the current record of some chain changed. The records are restyled
// in either case. The schemes get the time as given, while observations are looked up at
// QueryTime, which is 0 for a static geography.
bool MVectorLayer::UpdateTime(qint64 time)
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    mTime = time;
    const qint64 effective = QueryTime();
    bool changed = mFillColorScheme.UpdateData(time, mRealization);
    // The operator is |= and not ||, because || would skip the remaining schemes as soon as one
    // reported a change and leave them at the old time.
    changed |= mLineColorScheme.UpdateData(time, mRealization);
    changed |= mLineWidthScheme.UpdateData(time, mRealization);
    changed |= mPointSizeScheme.UpdateData(time, mRealization);
    changed |= mSymbolScheme.UpdateData(time, mRealization);
    changed |= mLabelScheme.UpdateData(time, mRealization);
    for (const KRObjectChain* chain : mKestrels->GetObjectChains()) {
        const auto observation = chain->GetObservation(effective);
        // A range that ends before it starts means no observation at this time, noted as -1, the
        // same value a missing table entry gives below. A chain that had record 12 and now has
        // none compares -1 with 12 and loses its entry; one absent both times compares -1 with -1
        // and is skipped.
        const int recordId = observation.first.tmax >= observation.first.tmin ? observation.second : -1;
        if (recordId == mRecordIds.value(chain->GetId(), -1))
            continue;
        changed = true;
        if (recordId < 0)
            mRecordIds.remove(chain->GetId());
        else
            mRecordIds.insert(chain->GetId(), recordId);
    }
    UpdateAllObjects(effective, false);
    return changed;
}

bool MVectorLayer::UpdateAllObjects(qint64 time, bool force)
{
    if (!mKestrels || !mLayerView)
        return false;
    const LayerLook look = GetLayerLook();
    for (auto it = mRecordIds.cbegin(); it != mRecordIds.cend(); ++it) {
        DrawableObjectLoan loan(mKestrels->GetRTree(), it.value());
        MObject& object = loan.Object();
        // The table is keyed by chain id but styling goes by object index; a chain without an
        // object keeps the look it has.
        const int index = ToObjectIndex(it.key());
        if (index >= 0)
            object.UpdateAttributes(look, GetAttributes(), mRealization, index, time, !force);
    }
    mLayerView->Repaint();
    return true;
}

bool MVectorLayer::UpdateObject(int objectIndex, bool force)
{
    // The cast lets one comparison reject negative indices as well: -1 becomes 4294967295, beyond
    // the object count. True is returned here and below when there is nothing to update.
    if (!mGeoData || unsigned(objectIndex) >= mGeoData->GetObjectCount() || !mKestrels)
        return true;
    const auto entry = mRecordIds.constFind(ToChainId(objectIndex));
    if (entry == mRecordIds.cend())
        return true;
    DrawableObjectLoan loan(mKestrels->GetRTree(), entry.value());
    return loan.Object().UpdateAttributes(GetLayerLook(), GetAttributes(), mRealization, objectIndex, QueryTime(),
                                          !force);
}

void MVectorLayer::SetSizeFactor(double factor)
{
    mSizeFactor = factor;
    // Without a view UpdateAllObjects returns at once, so the 0 is never used for styling.
    UpdateAllObjects(mLayerView ? QueryTime() : 0, false);
}

void MVectorLayer::ResetSizeFactor() { SetSizeFactor(1.0); }

void MVectorLayer::SetVisible(bool visible)
{
    mVisible = visible;
    if (!visible && GetAttributes())
        ClearViewSelection();
}

void MVectorLayer::Restore(QDataStream& stream)
{
    MGeoLayer::Restore(stream);
    // Goes through SetVisible, though the flag is already set, so that a layer restored as hidden
    // also has its view selection cleared.
    SetVisible(mVisible);
}

// ---- Drawing ----------------------------------------------------------------------------------

void MVectorLayer::TransformObjects(const QRectF& target)
{
    if (!mKestrels || !mLayerView)
        return;
    const HilbertTree* tree = mKestrels->GetRTree();
    const int n = tree->Size();
    const bool progress = n > kProgressThreshold;
    // About a hundred progress signals in all: 2500 records give a step of 25. The lower limit of
    // 1 keeps k % step from dividing by zero when there are fewer than 100.
    const int step = std::max(n / 100, 1);
    if (progress)
        emit InitializeDrawingWidget(n);
    const WorldToPixelMapping mapping = mLayerView->MappingFor(target);
    int k = 0;
    // All observations are transformed, not just the current ones, so a change of time can show
    // another record without a new transform. A change of the view mapping does need one.
    for (const KRObjectChain* chain : mKestrels->GetObjectChains()) {
        for (const auto& observation : chain->GetObservations()) {
            DrawableObjectLoan loan(tree, observation.second);
            loan.Object().TransformToView(mapping);
            if (progress && k % step == 0)
                emit UpdateDrawingWidget(k);
            ++k;
        }
    }
    if (progress)
        emit DoneWithDrawingWidget();
}

void MVectorLayer::DrawObjects(QPainter* painter, const QSet<int>& objectIds)
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    const int n = objectIds.size();
    const bool progress = n >= kProgressThreshold;
    const int step = std::max(n / 100, 1);
    try {
        if (progress)
            emit InitializeDrawingWidget(n);
        MAttributes* attributes = GetAttributes();
        int k = 0;
        for (int id : objectIds) {
            if (progress && k % step == 0)
                emit UpdateDrawingWidget(k);
            // Counted before the test below, so that skipped objects also move the progress on.
            ++k;
            const auto entry = mRecordIds.constFind(ToChainId(id));
            // Skips objects with no observation at the layer's time and objects not shown. With no
            // attributes, nothing is drawn.
            if (entry == mRecordIds.cend() || !attributes || !attributes->GetAttribute(kShown, unsigned(id)))
                continue;
            DrawableObjectLoan loan(mKestrels->GetRTree(), entry.value());
            loan.Object().Draw(painter);
        }
        if (progress) {
            emit UpdateDrawingWidget(n);
            emit DoneWithDrawingWidget();
        }
    } catch (...) {
        ReportFailure(QStringLiteral("drawing the geography"));
    }
}

// Must be called from inside a catch block, since it takes the exception being handled from
// std::current_exception, which is null elsewhere.
void MVectorLayer::ReportFailure(const QString& task)
{
    ErrorReporting::Report(std::current_exception(), ErrorReporting::CommandFailureText(task));
}

QRectF MVectorLayer::GetObjectRect(int objectIndex)
{
    const auto entry = mRecordIds.constFind(ToChainId(objectIndex));
    // The null rectangle for an object with no current record is ignored by QRectF::united, which
    // UpdateView relies on when an object has nothing to redraw.
    if (!mKestrels || entry == mRecordIds.cend())
        return QRectF(0, 0, 0, 0);
    DrawableObjectLoan loan(mKestrels->GetRTree(), entry.value());
    return loan.Object().GetRect();
}

// Looks the observation up in the chain and not in mRecordIds, so it does not depend on UpdateTime
// having run. On false the region is left untouched.
bool MVectorLayer::GetObjectRegion(int objectIndex, RectInT& region)
{
    const KRObjectChain* chain = GetChain(objectIndex);
    if (!chain)
        return false;
    const auto observation = chain->GetObservation(QueryTime());
    if (observation.first.tmax < observation.first.tmin || observation.second < 0)
        return false;
    DrawableObjectLoan loan(mKestrels->GetRTree(), observation.second);
    region = loan.Object().GetSpaceTimeBounds();
    return true;
}

QRectF MVectorLayer::GetSelectionBounds()
{
    RectInT box;
    for (uint index : mSelection.ids) {
        RectInT region;
        if (GetObjectRegion(int(index), region))
            box.ExpandToInclude(region);
    }
    // In world units, with the smallest y as the rectangle's top. Selected objects without an
    // observation at this time add nothing to the box.
    return QRectF(box.xmin, box.ymin, box.xmax - box.xmin, box.ymax - box.ymin);
}

int MVectorLayer::GetPixelMargin()
{
    // The largest sizes of the schemes are used because ObjectsInPixelRect widens its query by
    // this margin before it knows which objects are near; a smaller one would miss symbols that
    // reach into the rectangle from outside.
    const int largestPoint = mPointSizeScheme.GetMaxValue();
    const int widestLine = mLineWidthScheme.GetMaxValue();
    const LayerKind* kind = GetKind();
    if (!kind)
        VELT_FAIL("Invalid geography type");
    return kind->PixelMargin(largestPoint, widestLine, mSelectedPointSize, mSelectedLineWidth);
}

int MVectorLayer::GetDrawGroup(int objectIndex)
{
    MAttributes* attributes = GetAttributes();
    return attributes && attributes->GetAttribute(kSelected, unsigned(objectIndex)) ? 1 : 0;
}

QMap<int, SelectionRecord> MVectorLayer::GetDrawGroups(const QRectF& pixelRect)
{
    SelectionRecord candidates;
    // A rectangle of no size asks for all objects, with no spatial query.
    if (pixelRect.width() == 0 && pixelRect.height() == 0) {
        const int count = mGeoData ? int(mGeoData->GetObjectCount()) : 0;
        for (int i = 0; i < count; ++i)
            candidates.ids.insert(uint(i));
    } else {
        ObjectsInPixelRect(pixelRect, candidates);
    }
    // QMap is ordered by key, so a caller going through the groups meets group 0 before the
    // selected objects in group 1 and can draw the selection on top.
    QMap<int, SelectionRecord> groups;
    for (uint index : candidates.ids)
        groups[GetDrawGroup(int(index))].ids.insert(index);
    return groups;
}

// ---- Queries ----------------------------------------------------------------------------------

void MVectorLayer::InsertObjectsOfRecords(const QVector<int>& records, QSet<int>& ids, const char* failure)
{
    for (int recordId : records) {
        HilbertTreeRecordLoader loan(mKestrels->GetRTree(), recordId);
        const int index = ToObjectIndex(loan.Record()->GetChainId());
        VELT_ASSERT_MSG(index >= 0, failure);
        // Several records of one chain give the same index, which the set keeps once.
        ids.insert(index);
    }
}

void MVectorLayer::ObjectsInPixelRect(const QRectF& pixelRect, SelectionRecord& record)
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    if (!mLayerView)
        return;
    // With a margin of 4, m is 6, and a rectangle at x 100 of width 50 is queried from pixel 94 to
    // 156.
    const int m = GetPixelMargin() + 2;
    const QPointF topLeft = mLayerView->MapToWorld(QPointF(int(pixelRect.x() - m), int(pixelRect.y() - m)));
    const QPointF bottomRight = mLayerView->MapToWorld(
        QPointF(int(pixelRect.x() + pixelRect.width() + m), int(pixelRect.y() + pixelRect.height() + m)));
    const Rect2D visible = mLayerView->PixelToWorld(QRectF(mLayerView->GetViewRect()));
    // Pixel y runs down and world y up, so the top left corner supplies the largest y and the
    // bottom right the smallest. The box is cut to the visible world, and a rectangle wholly
    // outside it ends up inverted and is dropped below.
    Rect2D rect { std::max(topLeft.x(), visible.xmin), std::min(bottomRight.x(), visible.xmax),
                  std::max(bottomRight.y(), visible.ymin), std::min(topLeft.y(), visible.ymax) };
    if (rect.xmin > rect.xmax || rect.ymax < rect.ymin)
        return;
    QSet<int> found;
    try {
        QVector<int> records;
        mKestrels->OverlapsMBRs(rect, QueryTime(), records);
        InsertObjectsOfRecords(records, found, "objId >= 0");
    } catch (...) {
        ReportFailure(QStringLiteral("querying the geography"));
    }
    // Objects found before a reported failure are still passed on, and ids already in the record
    // are kept.
    for (int index : found)
        record.ids.insert(uint(index));
}

void MVectorLayer::ObjectsAtPoint(const QPointF& p, QSet<int>& ids)
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    VELT_ASSERT_MSG(mLayerView, "mLayerView");
    const Rect2D world = mLayerView->GetWorldRect();
    const QRectF pixels = mLayerView->GetDrawingRect();
    // Three pixels in world units, worked out for each axis. A world 200 wide drawn on 800 pixels
    // gives 3 * 200 / 800 = 0.75, so the query box reaches 0.75 to either side of the point.
    const double dx = 3 * (world.xmax - world.xmin) / pixels.width();
    const double dy = 3 * (world.ymax - world.ymin) / pixels.height();
    try {
        QVector<int> records;
        mKestrels->GetRTree()->Overlaps(
            InstantBox(Rect2D { p.x() - dx, p.x() + dx, p.y() - dy, p.y() + dy }, QueryTime()), records);
        InsertObjectsOfRecords(records, ids, "id >= 0");
    } catch (...) {
        ReportFailure(QStringLiteral("querying the geography"));
    }
}

void MVectorLayer::ObjectsInWorldRect(const Rect2D& rect, QSet<int>& ids)
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    try {
        QVector<int> records;
        const RectInT box = InstantBox(rect, QueryTime());
        // The selection method changes which tree query runs, not the box or the time; both fill
        // the same list of records.
        if (GetSelectionMethod() == 1)
            mKestrels->GetRTree()->OverlapsMBRs(box, records);
        else
            mKestrels->GetRTree()->Overlaps(box, records);
        InsertObjectsOfRecords(records, ids, "id >= 0");
    } catch (...) {
        ReportFailure(QStringLiteral("querying the geography"));
    }
}

bool MVectorLayer::GetValuesAtPoint(const QPointF& worldPoint, QList<DataId>& ids, QList<MDatum>& values)
{
    QSet<int> found;
    ObjectsAtPoint(worldPoint, found);
    if (found.isEmpty())
        return false;
    // When several objects lie at the point an arbitrary one is taken, as QSet has no order.
    const int object = *found.cbegin();
    const ControllerBase* controller = InstalledController();
    for (const DataId& id : mGeoData->GetDataSource()->GetDatasetIds()) {
        ids.append(id);
        // A missing controller or an unknown geography gives null here and is caught by the
        // assertion below.
        auto* vector =
            controller ? qobject_cast<MVectorData*>(controller->GetGeoData().value(id.GeoId(), nullptr)) : nullptr;
        VELT_ASSERT_MSG(vector, "ISVECTORDATA(dataids[i].GeoId())");
        MVectorDataSource* source = vector->GetVectorDataSource();
        const MDataset* dataset = source->GetDataset(int(id));
        MDatum value;
        if (dataset && mRealization < dataset->GetRealizationCount())
            value = source->GetVectorDataValue(int(id), mRealization, unsigned(object), QueryTime(), false);
        // Appended even when the dataset is missing or lacks this realization, so that ids and
        // values stay the same length and match by position.
        values.append(value);
    }
    return true;
}

// ---- Selection --------------------------------------------------------------------------------

void MVectorLayer::AttributeChanged(const changedAttributes& change)
{
    // Kept as a set per attribute, so repeated changes of one object before the next UpdateView
    // collapse into one entry.
    QSet<int>& pending = mPendingChanges[change.attribute];
    for (uint id : change.ids)
        pending.insert(int(id));
    if (change.attribute == kSelected) {
        for (uint id : change.ids) {
            if (change.state)
                mSelection.ids.insert(id);
            else
                mSelection.ids.remove(id);
        }
    }
    // Nothing is restyled here; that waits for UpdateView, which can then handle many changes at
    // once.
    if (mLayerView)
        mLayerView->AnnounceSelectionChange();
}

// Returns true after a redraw of the whole view, and false when nothing was pending or when only
// the rectangles of changed objects were redrawn.
bool MVectorLayer::UpdateView()
{
    if (!mLayerView)
        return false;
    if (dynamic_cast<MRasterAttributes*>(GetAttributes())) {
        const int count = int(mGeoData->GetObjectCount());
        for (int i = 0; i < count; ++i)
            UpdateObject(i, true);
        mLayerView->Redraw();
        return true;
    }
    QList<int> changed;
    // An object pending under two attributes is listed twice and counts twice towards the limit:
    // six objects with both changed make twelve entries and so a full redraw.
    for (const QSet<int>& ids : mPendingChanges)
        for (int id : ids)
            changed.append(id);
    mPendingChanges.clear();
    if (changed.isEmpty())
        return false;
    try {
        if (changed.size() > kMostRectangleRedraws) {
            for (int id : changed)
                UpdateObject(id, true);
            mLayerView->Redraw();
            return true;
        }
        for (int id : changed) {
            // Taken before the restyle, because selecting can change an object's size. Redrawing
            // only the new rectangle would leave the rim of a point that shrinks on the screen.
            const QRectF before = GetObjectRect(id);
            UpdateObject(id, true);
            const QRectF both = before.united(GetObjectRect(id));
            if (both.width() > 0 && both.height() > 0) {
                const QRect r = both.toRect();
                // QRect::right() is left plus width minus 1, hence the + 1: left 10 and width 5
                // give right 14, and 14 - 10 + 1 is 5 again.
                mLayerView->RedrawRect(QRectF(r.left(), r.top(), r.right() - r.left() + 1, r.bottom() - r.top() + 1));
            }
        }
    } catch (...) {
        ReportFailure(QStringLiteral("drawing the geography"));
    }
    return false;
}

bool MVectorLayer::SelectAtPoint(const QPointF& worldPoint, bool toggle)
{
    QSet<int> found;
    try {
        ObjectsAtPoint(worldPoint, found);
    } catch (...) {
        ReportFailure(QStringLiteral("querying the geography"));
    }
    QSet<unsigned> ids;
    for (int id : found)
        ids.insert(unsigned(id));
    if (MAttributes* attributes = GetAttributes()) {
        // Toggling flips the hit objects; otherwise they are set as selected, and no other object
        // is deselected here. A click that hits nothing passes an empty set.
        if (toggle)
            attributes->ToggleAttributeIds(kSelected, ids);
        else
            attributes->SetAttributeIds(kSelected, ids, true);
    }
    UpdateLinkedViews();
    return true;
}

bool MVectorLayer::SelectInPixelRects(QRect current, QRect previous, bool additive)
{
    if (!mLayerView)
        return false;
    const auto world = [this](const QRect& q) {
        // Two pixels are added on the right and bottom: a QRect from 10 to 19, ten pixels wide,
        // gives 19 + 2 - 10 + 1 = 12.
        return mLayerView->PixelToWorld(
            QRectF(q.left(), q.top(), q.right() + 2 - q.left() + 1, q.bottom() + 2 - q.top() + 1));
    };
    QSet<int> inside, left;
    try {
        ObjectsInWorldRect(world(current), inside);
        if (!additive) {
            ObjectsInWorldRect(world(previous), left);
            // What remains was in the previous rectangle but is not in the current one. With {1,
            // 2, 3} before and {2, 3, 4} now, 1 is deselected and 2, 3 and 4 are selected. In
            // additive mode the previous rectangle is not queried, so nothing is deselected.
            left.subtract(inside);
        }
    } catch (...) {
        ReportFailure(QStringLiteral("querying the geography"));
    }
    if (MAttributes* attributes = GetAttributes()) {
        QSet<unsigned> off, on;
        for (int id : left)
            off.insert(unsigned(id));
        for (int id : inside)
            on.insert(unsigned(id));
        if (!additive)
            attributes->SetAttributeIds(kSelected, off, false);
        attributes->SetAttributeIds(kSelected, on, true);
    }
    return UpdateLinkedViews();
}

void MVectorLayer::InvertSelection()
{
    QSet<unsigned> current;
    // Goes through the table of current records, so objects without an observation at the layer's
    // time are not toggled.
    for (auto it = mRecordIds.cbegin(); it != mRecordIds.cend(); ++it) {
        const int index = ToObjectIndex(it.key());
        if (index >= 0)
            current.insert(unsigned(index));
    }
    if (MAttributes* attributes = GetAttributes())
        attributes->ToggleAttributeIds(kSelected, current);
    UpdateLinkedViews();
}

void MVectorLayer::SelectLegendEntry(const DataId& dataset, int entry)
{
    // Works on the fill colour scheme alone; the line colour, size and symbol schemes are not
    // passed on.
    SelectSchemeEntry(mFillColorScheme, dataset, entry);
}
