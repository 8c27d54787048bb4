/*
 * Puts one geography on a map canvas as graphics items and keeps them in step with time,
 * visibility and selection. CreateGraphicsItems makes the items hidden; for a vector geography it
 * also keeps the spatial tree and a table from tree record to item, which let UpdateTime handle
 * just the items found at the new time and those shown before. That short path needs
 * mShownItemsKnown, so methods that change the items or their visibility clear it and the next
 * UpdateTime collects the shown items afresh. Link lines are kept apart from the items, in
 * mPairLinks, and deleted by the layer itself.
 */
#include "layers/MMapLayer.h"

#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "HilbertTree.h"
#include "HilbertTreeRecordLoader.h"
#include "KRLine.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "layers/LayerCanvasHost.h"
#include "layers/LayerKind.h"
#include "layers/LayerKindRegistry.h"
#include "Kestrels.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "layers/MGraphicsPoint.h"
#include "layers/MGraphicsRaster.h"
#include "layers/MLayerProperties.h"
#include "layers/MMapLine.h"
#include "layers/MMapPolygon.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "MVectorData.h"
#include "base/ProcessValues.h"
#include "VELT_MissingData.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QIODevice>
#include <QPen>
#include <QtEndian>

#include <cmath>

namespace {

// Attribute numbers used with MAttributes: UpdateView looks up the objects that have the first and
// sets the second on their neighbours.
constexpr int kSelected = 1;
constexpr int kNeighbour = 2;

// Corners become origin and size: xmin 2 and xmax 5 give left 2 and width 3. The smaller y becomes
// top(), which UpdateBoundingRect relies on when it turns a rectangle back into a box.
QRectF ToRectF(const Rect2D& box) { return QRectF(box.xmin, box.ymin, box.xmax - box.xmin, box.ymax - box.ymin); }

// A cast across the two bases of an item, null if the object is not a QGraphicsItem. Most callers
// use the result untested, so an item class created here must derive from both.
QGraphicsItem* GraphicsItem(MGraphicsBase* item) { return dynamic_cast<QGraphicsItem*>(item); }

MLayerColorScheme SingleColor(const QColor& color)
{
    return MLayerColorScheme(new MSingleColorScheme(color, 1, 1), DataId());
}

// Reads the geography id at the head of the layer's record without taking it from the stream.
bool ProjectHasGeography(QDataStream& stream)
{
    QIODevice* device = stream.device();
    if (!device)
        return false;
    // Peeking leaves the four bytes in place, so MGeoLayer::Restore still finds the record whole.
    const QByteArray head = device->peek(4);
    if (head.size() < 4)
        return false;
    // The bytes bypass the stream's own operators, so its byte order is applied by hand: 00 00 00
    // 07 is 7 in a big-endian stream.
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    const qint32 id =
        stream.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<qint32>(bytes) : qFromLittleEndian<qint32>(bytes);
    const ControllerBase* controller = InstalledController();
    // An id that is listed with a null geography counts as absent too.
    return controller && controller->GetGeoData().contains(id) && controller->GetGeoData().value(id);
}

} // namespace

// The kind handed to the base is provisional, as ApplyVectorDefaults replaces it with the one
// found from the geometry. The common defaults come first because the look of the kind is laid
// over them.
MMapLayer::MMapLayer(int kind, MVectorData* geography) : MGeoLayer(geography, kind)
{
    ApplyCommonDefaults();
    ApplyVectorDefaults();
    if (geography)
        mTimeSpan = geography->GetTimeBounds();
}

MMapLayer::MMapLayer(MRasterData* geography) : MGeoLayer(geography, Raster)
{
    ApplyCommonDefaults();
    if (geography)
        mTimeSpan = geography->GetTimeBounds();
    // The kind is known here, so nothing is looked up from the geometry. The result of Find is
    // dereferenced at once, which requires Raster to be registered.
    ApplyKindLook(*LayerKindRegistry::Find(Raster));
}

MMapLayer::MMapLayer() { ApplyCommonDefaults(); }

MMapLayer::~MMapLayer() { DeletePairLinks(); }

void MMapLayer::ApplyCommonDefaults()
{
    mPointSizeScheme = MLayerSizeScheme(new MSingleSizeScheme(5), DataId(), false);
    mLineWidthScheme = MLayerSizeScheme(new MSingleSizeScheme(1), DataId(), false);
    mSelectedOutlineColor = ProcessValues::highlightColor;
    mSelectedFillColor = ProcessValues::highlightColor;
    mSelectedRasterColor = ProcessValues::highlightColor;
    mMissingRasterColor = QColor(255, 255, 255);
}

void MMapLayer::ApplyVectorDefaults()
{
    mSymbolScheme = MLayerSymbolScheme(DataId(), new MSingleSymbolScheme(0), false);
    mLineColorScheme = SingleColor(Qt::black);
    mUseSelectedFillColor = false;
    mUseSelectedOutlineColor = true;
    // The geometry decides the kind.
    const LayerKind* kind = mGeoData ? LayerKindRegistry::ForGeography(*mGeoData) : nullptr;
    // Reached with a null geography as well as with one that matches no registered kind.
    if (!kind)
        VELT_FAIL("Invalid geography");
    mLayerType = kind->Code();
    ApplyKindLook(*kind);
    // Set after the look of the kind, so the raster colour starts black whatever that look holds.
    mRasterColorScheme = SingleColor(Qt::black);
}

void MMapLayer::ApplyKindLook(const LayerKind& kind)
{
    // Starts from the layer's present properties, so whatever the kind does not touch keeps the
    // default set before. This is why the defaults have to be in place when it is called.
    MLayerProperties look = MLayer::GetProperties();
    kind.ApplyDefaultLook(look);
    TakeLook(look);
}

// ---- Items ----------------------------------------------------------------------------------

MGraphicsBase* MMapLayer::CreateLineItem(const QRectF& bounds, int objectIndex, const timeRange& range, int recordId,
                                         const HilbertTree* tree)
{
    return new MMapLine(this, bounds, objectIndex, range, recordId, tree);
}

MGraphicsBase* MMapLayer::CreatePolygonItem(const QRectF& bounds, int objectIndex, const timeRange& range, int recordId,
                                            const HilbertTree* tree)
{
    return new MMapPolygon(this, bounds, objectIndex, range, recordId, tree);
}

MGraphicsBase* MMapLayer::CreateItem(const TreeObject* object, int objectIndex, const timeRange& range, int recordId,
                                     const HilbertTree* tree)
{
    // The class of the object picks the item. A null object fails all the casts and ends in the
    // null result, as does an object of another class; CreateVectorItems skips both.
    if (const auto* point = dynamic_cast<const KRPoint*>(object)) {
        const Rect2D box = point->GetObjectBounds();
        return new MGraphicsPoint(range, this, objectIndex, box.xmin, box.ymin, tree, recordId);
    }
    const QRectF bounds = object ? ToRectF(object->GetObjectBounds()) : QRectF();
    if (dynamic_cast<const KRLine*>(object))
        return CreateLineItem(bounds, objectIndex, range, recordId, tree);
    if (dynamic_cast<const KRPolygon*>(object))
        return CreatePolygonItem(bounds, objectIndex, range, recordId, tree);
    return nullptr;
}

bool MMapLayer::CreateGraphicsItems()
{
    if (auto* vector = qobject_cast<MVectorData*>(mGeoData))
        return CreateVectorItems(vector);
    auto* raster = qobject_cast<MRasterData*>(mGeoData);
    VELT_ASSERT_MSG(raster, "rData");
    return CreateRasterItem(raster);
}

// One item draws the whole grid; it stays hidden until the layer is shown at a time.
bool MMapLayer::CreateRasterItem(MRasterData* geography)
{
    const MRasterDataSource* source = geography->GetRasterDataSource();
    VELT_ASSERT_MSG(source, "rData");
    unsigned columns = 0, rows = 0;
    source->GetRasterDims(columns, rows);
    const RectInT box = source->GetBoundingRect();
    const QRectF bounds(box.xmin, box.ymin, box.xmax - box.xmin, box.ymax - box.ymin);
    auto* item = new MGraphicsRaster(box.Time(), this, bounds, int(columns), int(rows));
    GraphicsItem(item)->hide();
    // One group with one item. A raster layer never sets mTree, so its UpdateTime always takes the
    // walk through the items.
    SetGraphicsItems({ { item } });
    return true;
}

bool MMapLayer::CreateVectorItems(MVectorData* geography)
{
    const Kestrels* geometry = geography->GetKestrels();
    VELT_ASSERT(geometry);
    const RectInT box = geometry->GetBoundingRect();
    // Rect2D takes both x values before the y values, unlike the origin and size of QRectF.
    mBounds = Rect2D { box.xmin, box.xmax, box.ymin, box.ymax };
    // Emptied first, because the loop below builds the span up from the range of each observation
    // that gets an item.
    mTimeSpan = TimeStamp();
    const HilbertTree* tree = geometry->GetRTree();
    // The cast is there to call a method that is not const; the chains are only read.
    const QMap<int, KRObjectChain*>& chains = const_cast<Kestrels*>(geometry)->GetObjectChains();
    // Groups are indexed by object index, not by the order of the chains, so the indices must lie
    // in 0 to size - 1: with 3 chains an index of 3 fails the assertion below.
    QVector<QVector<MGraphicsBase*>> groups(chains.size());
    const bool reporting = VELT_Progress::UsingProgressBar();
    const int count = chains.size();
    int k = 0;
    QHash<int, MGraphicsBase*> byRecord;
    try {
        for (const KRObjectChain* chain : chains) {
            const int objectIndex = int(geography->GetObjectId(chain->GetId()));
            VELT_ASSERT_MSG(objectIndex >= 0 && objectIndex < groups.size(), "chainId>=0");
            for (const KRObjectChain::Observation& observation : chain->GetObservations()) {
                // The loader lives for one pass of the loop. The item is therefore given the tree
                // and the record id, with which it can read its geometry later, and not the object
                // itself.
                HilbertTreeRecordLoader loan(tree, observation.second);
                MGraphicsBase* item =
                    CreateItem(loan.GetTreeObject(), objectIndex, observation.first, observation.second, tree);
                if (!item)
                    continue;
                // The key is the record id that the tree reports in UpdateTime, so an item can be
                // found from a query without a search.
                byRecord.insert(observation.second, item);
                mTimeSpan += TimeStamp(observation.first);
                GraphicsItem(item)->hide();
                groups[objectIndex].append(item);
            }
            // Reported after each chain: k = 50 of 200 gives 25 percent. The 64-bit product keeps
            // k * 100 from overflowing an int, which it would do beyond some 21 million chains.
            if (reporting && !VELT_Progress::UpdateProgress(int(qint64(k) * 100 / count), nullptr)) {
                // The items have not been handed to the layer yet, so nothing else would delete
                // them when the user cancels.
                for (const QVector<MGraphicsBase*>& group : qAsConst(groups))
                    qDeleteAll(group);
                return false;
            }
            ++k;
        }
    } catch (...) {
        for (const QVector<MGraphicsBase*>& group : qAsConst(groups))
            qDeleteAll(group);
        throw;
    }
    // The layer takes over the items, the tree and the table only once the whole loop has
    // succeeded. A cancelled or failed run leaves these members as they were.
    SetGraphicsItems(groups);
    mTree = tree;
    mItemsByRecord = byRecord;
    mShownItems.clear();
    mShownItemsKnown = false;
    return true;
}

void MMapLayer::UpdateBoundingRect()
{
    MGeoLayer::UpdateBoundingRect();
    TimeStamp span;
    bool any = false;
    for (const QVector<MGraphicsBase*>& group : qAsConst(mItems))
        for (MGraphicsBase* item : group) {
            span += TimeStamp(item->GetTimeRange());
            any = true;
        }
    // Without items the former span and bounds stay.
    if (!any)
        return;
    mTimeSpan = span;
    // UpdateTime searches the tree within mBounds, so this box has to cover the items that remain.
    const QRectF rect = mItemRect;
    mBounds = Rect2D { rect.left(), rect.right(), rect.top(), rect.bottom() };
}

void MMapLayer::ForgetItems()
{
    // The link lines join items that are gone; they are the layer's own, in the shown scene.
    DeletePairLinks();
    mItemsByRecord.clear();
    mShownItems.clear();
    mShownItemsKnown = false;
    MGeoLayer::ForgetItems();
}

void MMapLayer::ClearItems()
{
    // The tables hold bare pointers to the items, so they are emptied before the base clears the
    // items. The empty record table also sends UpdateTime back to the full walk, although mTree is
    // still set.
    mItemsByRecord.clear();
    mShownItems.clear();
    mShownItemsKnown = false;
    MGeoLayer::ClearItems();
}

bool MMapLayer::RefreshItems()
{
    // Cleared for either geography, since both branches can show items that mShownItems does not
    // list.
    mShownItemsKnown = false;
    if (!qobject_cast<MRasterData*>(mGeoData))
        return MGeoLayer::RefreshItems();
    // The grid's look is its pixmap: rebuilt from the schemes as they are now.
    if (!IsVisible())
        return false;
    const qint64 time = GetTime();
    MAttributes* attributes = GetAttributes();
    for (const QVector<MGraphicsBase*>& group : qAsConst(mItems))
        for (MGraphicsBase* item : group)
            if (item->ExistsAtTime(time)) {
                item->UpdateAppearance(attributes);
                GraphicsItem(item)->show();
            }
    return true;
}

void MMapLayer::RemoveObjects(const QSet<int>& objectIndices)
{
    // The remaining objects keep their items but not their records' order: look them up again
    // once the layer is rebuilt, walking the items until then.
    mItemsByRecord.clear();
    mShownItems.clear();
    mShownItemsKnown = false;
    MGeoLayer::RemoveObjects(objectIndices);
}

bool MMapLayer::UpdateTime(qint64 time)
{
    // The full walk: the base sets the visibility and the items found visible become the starting
    // set. The later calls can then take the short path, provided there are a tree and a record
    // table.
    if (!mTree || mItemsByRecord.isEmpty() || !mShownItemsKnown) {
        const bool changed = MGeoLayer::UpdateTime(time);
        mShownItems.clear();
        for (const QVector<MGraphicsBase*>& group : qAsConst(mItems))
            for (MGraphicsBase* item : group)
                if (QGraphicsItem* graphics = GraphicsItem(item); graphics && graphics->isVisible())
                    mShownItems.insert(item);
        mShownItemsKnown = mTree && !mItemsByRecord.isEmpty();
        return changed;
    }
    // A static geography has the single time 0, as in GetTime.
    const qint64 shown = mGeoData && mGeoData->IsStatic() ? 0 : time;
    // Calls MLayer directly, past MGeoLayer, because the items are shown and hidden below.
    const bool changed = MLayer::UpdateTime(shown);
    QSet<MGraphicsBase*> now;
    // For a hidden layer the new set stays empty, so all items shown before are hidden.
    if (IsVisible()) {
        QVector<int> records;
        const double t = double(shown);
        // The range begins and ends at t with both ends included, so it stands for one instant;
        // with the ends left out it would hold no time at all.
        mTree->OverlapsMBRs(RectInT(mBounds, timeRange(t, t, true, true)), records);
        for (int record : qAsConst(records)) {
            MGraphicsBase* item = mItemsByRecord.value(record, nullptr);
            // A record whose observation got no item gives null, and the item itself has the last
            // word on whether it exists at the time.
            if (item && item->ExistsAtTime(shown))
                now.insert(item);
        }
    }
    // If A and B were shown and the tree now finds B and C, A is hidden here and C is shown below,
    // while B stays visible throughout.
    for (MGraphicsBase* item : qAsConst(mShownItems))
        if (!now.contains(item))
            GraphicsItem(item)->setVisible(false);
    MAttributes* attributes = GetAttributes();
    for (MGraphicsBase* item : qAsConst(now)) {
        QGraphicsItem* graphics = GraphicsItem(item);
        const bool wasVisible = graphics->isVisible();
        graphics->setVisible(true);
        // An item just shown takes its look now, since this method passes over hidden items. One
        // that was already visible needs it only when the time changed.
        if (!wasVisible || changed)
            item->UpdateAppearance(attributes);
    }
    mShownItems = now;
    return changed;
}

// ---- Time and visibility --------------------------------------------------------------------

qint64 MMapLayer::GetTime()
{
    if (mGeoData && mGeoData->IsStatic())
        return 0;
    // Only an animated window gives a map its time.
    return mView && mView->GetAnimatedWindow() ? mView->GetWindowTime() : -1;
}

void MMapLayer::SetVisible(bool visible)
{
    mVisible = visible;
    const qint64 t = GetTime();
    MAttributes* attributes = GetAttributes();
    for (const QVector<MGraphicsBase*>& group : qAsConst(mItems))
        for (MGraphicsBase* item : group) {
            QGraphicsItem* graphics = GraphicsItem(item);
            const bool show = visible && item->ExistsAtTime(t);
            graphics->setVisible(show);
            if (show)
                item->UpdateAppearance(attributes);
        }
    // ShowPairLinks adds nothing while the layer is hidden, so lines left here would outlast the
    // items they join.
    if (!visible)
        DeletePairLinks();
    // Visibility was changed without updating mShownItems, so the next UpdateTime must collect it
    // again.
    mShownItemsKnown = false;
}

// ---- Linked selection -----------------------------------------------------------------------

void MMapLayer::ClearViewSelection()
{
    if (MAttributes* attributes = GetAttributes()) {
        attributes->SetAllAttribute(kSelected, false);
        attributes->SetAllAttribute(kNeighbour, false);
    }
}

void MMapLayer::PrimarySelectorStatusChanged(bool isPrimary)
{
    MLinker::PrimarySelectorStatusChanged(isPrimary);
    if (mView)
        mView->HideSelectionRect();
}

void MMapLayer::AttributeChanged(const changedAttributes& change)
{
    // Changed ids address items only in a vector layer. A raster has one item for all cells, and
    // its masks are renewed in UpdateView.
    if (qobject_cast<MVectorData*>(mGeoData))
        for (uint id : change.ids)
            UpdateObjectItems(int(id));
    if (mView)
        mView->AnnounceSelectionChange();
}

bool MMapLayer::UpdateView()
{
    MAttributes* attributes = GetAttributes();
    if (!mGeoData || !attributes)
        return false;
    const qint64 t = GetTime();
    // The weight set has weights for the time when they are stored or can be computed now.
    AdjacencySet* adjSet =
        mUseSelectedObjectWeightSet ? mGeoData->GetSpatialWeightSet(mSelectedObjectWeightSetId) : nullptr;
    // Weights are computed only when none are stored for the time, as the second test runs only if
    // the first fails.
    if (adjSet
        && (mGeoData->HasSpatialWeightSetAtTime(mSelectedObjectWeightSetId, double(t))
            || adjSet->PrecalculateSpatialWeights(t, false))) {
        // Old marks are cleared first, because the call after the loop only switches ids on.
        attributes->SetAllAttribute(kNeighbour, false);
        const bool vector = qobject_cast<MVectorData*>(mGeoData) != nullptr;
        ControllerBase* controller = InstalledController();
        QSet<unsigned> neighbours;
        for (unsigned o : attributes->GetIdsByState(kSelected, true)) {
            // Ids count from 0 and are logged from 1, so object 0 appears as 1.
            QString text = QString::asprintf("Neighbor ids of object %d using spatial weight set, %s:\n", int(o) + 1,
                                             adjSet->GetName().toUtf8().constData());
            QVector<neighborDatum> row;
            adjSet->GetSpatialWeights(o, t, row, VELT_MissingData(), false);
            for (const neighborDatum& n : qAsConst(row)) {
                text += QString::asprintf("&nbsp;&nbsp;%d, weight=%s\n", n.id + 1,
                                          FormatNumberToWidth(n.weight, 15).toUtf8().constData());
                // A set, so an object next to two selected ones is logged under each but marked
                // once.
                neighbours.insert(unsigned(n.id));
            }
            if (row.isEmpty())
                text += QStringLiteral("(None)\n");
            text += QStringLiteral("\n");
            if (vector && controller)
                controller->AddToLog(text, true);
        }
        attributes->SetAttributeIds(kNeighbour, neighbours, true);
    }
    // Comes after the neighbours are marked, because the masks are made from the attributes.
    if (qobject_cast<MRasterData*>(mGeoData)) {
        for (const QVector<MGraphicsBase*>& group : qAsConst(mItems))
            for (MGraphicsBase* item : group) {
                auto* raster = dynamic_cast<MGraphicsRaster*>(item);
                VELT_ASSERT_MSG(raster, "raster");
                raster->ApplyMasks(attributes);
            }
    }
    return false;
}

// ---- Values under a point -------------------------------------------------------------------

bool MMapLayer::GetValuesAtPoint(const QPointF& point, QList<DataId>& ids, QList<MDatum>& values)
{
    int index = -1;
    if (qobject_cast<MVectorData*>(mGeoData)) {
        if (!mView)
            return false;
        const QGraphicsView* view = mView->GetHostView();
        const QPoint pixel = view->mapFromScene(point);
        // The search area is one pixel in size at any zoom: for pixel (10, 20) it runs from (9,
        // 19) to (10, 20), mapped back to the scene.
        const QRectF area = view->mapToScene(QRect(pixel - QPoint(1, 1), QSize(1, 1))).boundingRect();
        for (MGraphicsBase* item : ItemsPicked(area, Qt::IntersectsItemShape, 1))
            index = item->GetObjectId();
    } else {
        auto* raster = qobject_cast<MRasterData*>(mGeoData);
        VELT_ASSERT_MSG(raster, "rData");
        unsigned column = 0, row = 0;
        const MRasterDataSource* source = raster->GetRasterDataSource();
        if (!source->PointQuery(point.x(), point.y(), column, row, false))
            return false;
        // Column and row become one cell index, which the datasets below take just as they take an
        // object index.
        index = source->IndexFromColRow(column, row);
    }
    if (index < 0)
        return false;
    MDataSource* source = mGeoData->GetDataSource();
    // Without a data source the list is empty, so the loop never touches the null source and the
    // call succeeds with no ids.
    ids = source ? source->GetDatasetIds() : QList<DataId>();
    const qint64 t = GetTime();
    for (const DataId& id : qAsConst(ids)) {
        const MDataset* dataset = source->GetDataset(id);
        // Realizations count from 0: number 3 does not exist in a dataset of 3. An empty value is
        // added then, so that each value still lines up with its id.
        if (dataset && mRealization < dataset->GetRealizationCount())
            values.append(dataset->GetValue(index, t, mRealization));
        else
            values.append(MDatum());
    }
    return true;
}

// ---- Link lines -----------------------------------------------------------------------------

bool MMapLayer::LinkAnchor(int objectIndex, qint64 time, QPointF& anchor) const
{
    if (objectIndex < 0 || objectIndex >= mItems.size())
        return false;
    // The first observation that exists at the time gives the anchor. An object with none then has
    // no anchor, and its pairs get no new line.
    for (MGraphicsBase* item : mItems[objectIndex]) {
        if (!item->ExistsAtTime(time))
            continue;
        if (dynamic_cast<MGraphicsPolygon*>(item))
            anchor = item->GetSceneBoundingRect().center();
        else
            anchor = GraphicsItem(item)->pos();
        return true;
    }
    return false;
}

void MMapLayer::ShowPairLinks(const QVector<QPair<int, int>>& pairs)
{
    if (!mVisible)
        return;
    const qint64 t = GetTime();
    QMap<QPair<int, int>, QGraphicsLineItem*> links;
    for (const QPair<int, int>& pair : pairs) {
        // Taking a wanted line out of mPairLinks leaves the unwanted ones behind. With 1-2 and 2-3
        // drawn and 2-3 and 3-4 asked for, 2-3 is reused, 3-4 is made and 1-2 is deleted after the
        // loop.
        if (QGraphicsLineItem* line = mPairLinks.take(pair)) {
            links.insert(pair, line);
            continue;
        }
        QPointF a, b;
        if (!LinkAnchor(pair.second, t, b) || !LinkAnchor(pair.first, t, a) || !mView)
            continue;
        auto* line = new QGraphicsLineItem(QLineF(b, a));
        QPen pen(QColor(150, 150, 150), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        // A cosmetic pen keeps its width in pixels whatever the zoom.
        pen.setCosmetic(true);
        line->setPen(pen);
        mView->GetHostView()->scene()->addItem(line);
        links.insert(pair, line);
    }
    // Must come before the assignment, which would otherwise lose the pointers to the lines still
    // to be deleted.
    DeletePairLinks();
    mPairLinks = links;
}

void MMapLayer::SetConnectedPairs(const QVector<quint64>& keys)
{
    QVector<QPair<int, int>> pairs;
    pairs.reserve(keys.size());
    for (quint64 key : keys)
        pairs.append({ int(key >> 32), int(key & 0xFFFFFFFFu) });
    ShowPairLinks(pairs);
}

void MMapLayer::DeletePairLinks()
{
    // Deleting a graphics item also takes it out of its scene, so the scene needs no separate
    // call.
    qDeleteAll(mPairLinks);
    mPairLinks.clear();
}

// ---- Record ---------------------------------------------------------------------------------

void MMapLayer::Restore(QDataStream& stream)
{
    const int version = loadingVersionNumber;
    if (version <= 111499) {
        RestoreLegacyLayout(stream);
        return;
    }
    // A layer of a geography the project no longer has is left without one, for its reader to drop.
    // Its record is passed over by its length; files before the length field cannot pass over it,
    // so there the stream is damaged from here on.
    if (!ProjectHasGeography(stream)) {
        if (version < MSerial::kLengthFieldVersion)
            stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    MGeoLayer::Restore(stream);
    // These older records end in one more 32-bit number, read and dropped so that the stream
    // stands at the end of the record.
    if (version < 400000) {
        qint32 ignored = 0;
        stream >> ignored;
    }
}

void MMapLayer::RestoreLegacyLayout(QDataStream& stream)
{
    // The geography-layer reader knows the space-time box of these records; here its time range
    // leaves both ends out.
    MGeoLayer::Restore(stream);
    // Set after the base has read the record, which would otherwise overwrite them.
    mTimeSpan.inclusiveStart = false;
    mTimeSpan.inclusiveEnd = false;
    qint32 ignored = 0;
    stream >> ignored;
}
