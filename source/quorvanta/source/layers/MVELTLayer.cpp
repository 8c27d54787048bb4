/*
 * Turns a vector geography into drawable points, lines or polygons and draws, queries, selects and
 * restores them. BuildDrawableGeography copies every observation into a temporary store and opens
 * it; drawing and queries then work on mKestrels and need it to be there. The tree answers queries
 * with record ids, which InsertObjectOfRecord converts to object indices through the record's
 * chain, while drawing goes the other way through mRecordIds. Time-dependent work uses QueryTime.
 * The selection is held twice, as flags in the attributes and as ids in mSelection.
 */
#include "layers/MVELTLayer.h"

#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "layers/DrawableObjectLoan.h"
#include "ControllerInterface.h"
#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "HilbertTreeRecordLoader.h"
#include "KRLine.h"
#include "KRObjectChain.h"
#include "KRPolygon.h"
#include "layers/LittleEndianDoubles.h"
#include "Kestrels.h"
#include "MAttributes.h"
#include "MDatum.h"
#include "geography/MGeoVectorData.h"
#include "layers/LayerViewHost.h"
#include "layers/MLine.h"
#include "layers/MPoint.h"
#include "layers/MPolygon.h"
#include "VELTBuilder.h"
#include "VersionNumbers.h"
#include "VELT_MissingData.h"
#include "VELT_Progress.h"
#include "neighborDatum.h"
#include "velt_error.h"

#include <QFile>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kSelected = 1;
constexpr int kNeighbour = 2;
const QColor kLinkColour(150, 150, 150, 255);

// The ends of a stored range may lie beyond the 64-bit times: they are clamped to them.
TimeStamp StampOf(const timeRange& range) { return TimeStamp(range); }

// Queries collect object indices as ints, while the attributes take them unsigned. A negative
// index would wrap to a huge one; InsertObjectOfRecord asserts that an index is not negative
// before it enters a set.
QSet<unsigned> Unsigned(const QSet<int>& ids)
{
    QSet<unsigned> result;
    for (int id : ids)
        result.insert(unsigned(id));
    return result;
}

} // namespace

MVELTLayer::MVELTLayer(int kind, MGeoVectorData* geography) : MVectorLayer(kind, geography)
{
    mSelectionMethod = 0;
    const Kestrels* source = geography ? geography->GetKestrels() : nullptr;
    // Without a geography or its Kestrels the type is GeoNone, for which the switch below has no
    // case.
    const int type = source ? source->GetGeographyType() : GeoNone;
    // Points and lines are hard to hit exactly, so ObjectsAtPoint looks for them in a small box
    // around the point; polygons are looked up by the point itself.
    mPickByBox = type == GeoPolygons ? 0 : 1;
    if (geography)
        mTimeSpan = geography->GetTimeBounds();
    // Sets the starting look and selection method for the kind. The two flags after the switch
    // apply to all three kinds.
    switch (type) {
    case GeoPoints:
        mLayerType = Points;
        mPointSizeScheme = SingleSize(5);
        mSelectedPointSize = 10;
        mUseSelectedPointSize = true;
        mMissingFillStyle = Qt::SolidPattern;
        break;
    case GeoLines:
        mLayerType = Lines;
        mLineWidthScheme = SingleSize(1);
        mUseSelectedLineWidth = false;
        mSelectionMethod = 2;
        break;
    case GeoPolygons:
        mLayerType = Polygons;
        mLineWidthScheme = SingleSize(1);
        mSelectedLineWidth = 1;
        mUseSelectedLineWidth = true;
        mSelectionMethod = 0;
        mMissingFillStyle = Qt::DiagCrossPattern;
        break;
    default: VELT_FAIL("Invalid geography type");
    }
    mUseSelectedFillColor = false;
    mUseSelectedOutlineColor = true;
}

MVELTLayer::~MVELTLayer() = default;

// ---- The drawable geography -------------------------------------------------------------------

bool MVELTLayer::BuildDrawableGeography()
{
    // Each chain of the source becomes one chain of the builder with the same id, which lets
    // objects of the drawable store be matched to those of the geography.
    auto* geography = qobject_cast<MGeoVectorData*>(mGeoData);
    VELT_ASSERT_MSG(geography && geography->GetKestrels(), "mGeoData");
    Kestrels& source = *geography->GetKestrels();
    const HilbertTree* tree = source.GetRTree();
    const int type = source.GetGeographyType();
    VELTBuilder builder(source.GetBoundingRect(), nullptr, nullptr);
    const int chains = source.GetChainCount();
    int n = 0;
    for (const KRObjectChain* chain : source.GetObjectChains()) {
        // Owned here until the builder takes them.
        std::vector<std::unique_ptr<TreeObject>> owned;
        QVector<timeRange> times;
        for (const KRObjectChain::Observation& observation : chain->GetObservations()) {
            HilbertTreeRecordLoader loan(tree, observation.second);
            const TimeStamp stamp = StampOf(observation.first);
            if (type == GeoPoints) {
                // A point is taken from its record's bounding box, as the middle of it: bounds of
                // 4 and 4 give 4.
                const RectInT box = loan.Record()->GetObjectBounds();
                owned.emplace_back(new MPoint(stamp, (box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2));
            } else if (type == GeoPolygons) {
                VELT_ASSERT_MSG(observation.second >= 0, "mRecId >= 0");
                const auto* polygon = dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
                VELT_ASSERT_MSG(polygon, "mobj");
                owned.emplace_back(new MPolygon(polygon->GetVertices(), stamp));
            } else {
                VELT_ASSERT_MSG(observation.second >= 0, "mRecId >= 0");
                const auto* line = dynamic_cast<const KRLine*>(loan.GetTreeObject());
                VELT_ASSERT_MSG(line, "mobj");
                owned.emplace_back(new MLine(line->GetVertices(), stamp));
            }
            // Appended once per object, so that objects and times stay equally long and an
            // object's position in one list is that of its time range in the other.
            times.append(observation.first);
        }
        QVector<TreeObject*> objects;
        // Ownership is given up only after the whole chain has been read. If reading throws
        // earlier, the unique_ptrs free the objects made so far.
        for (auto& object : owned)
            objects.append(object.release());
        builder.CreateChain(objects, times, chain->GetId());
        // Progress is a percentage in whole numbers: n = 50 of 250 chains reports 20. A false
        // answer from UpdateProgress ends the build before Finish is called.
        if (VELT_Progress::UsingProgressBar() && !VELT_Progress::UpdateProgress(n * 100 / std::max(chains, 1), nullptr))
            return false;
        ++n;
    }
    const QString name = ControllerBase::GetVELTTempFile("TMP");
    if (!builder.Finish(name.toUtf8().constData(), VELT_Progress::CheckForCancel))
        return false;
    const bool opened = OpenGeometry(name);
    // The file only carries the store from the builder to OpenGeometry, so it goes whether or not
    // opening succeeded. The result is kept in a variable because it has to be tested after the
    // removal.
    QFile::remove(name);
    // A store that could not be read back is no layer.
    if (!opened)
        return false;
    SetVisible(true);
    return true;
}

void MVELTLayer::SetNeighborLinks(const QVector<quint64>& links)
{
    // Replaces the earlier links as a whole, so an empty list removes them. Each entry must be
    // packed the way DrawNeighborLinks takes it apart.
    mNeighborLinks = links;
    if (mLayerView)
        mLayerView->Redraw();
}

// ---- Drawing ----------------------------------------------------------------------------------

void MVELTLayer::DrawNeighborLinks(QPainter* painter)
{
    const qint64 t = QueryTime();
    const HilbertTree* tree = mKestrels->GetRTree();
    for (quint64 link : mNeighborLinks) {
        // The upper 32 bits hold the first chain id and the lower 32 the second:
        // 0x0000000300000007 links chains 3 and 7.
        const KRObjectChain* first = mKestrels->GetChainById(int(link >> 32));
        const KRObjectChain* second = mKestrels->GetChainById(int(link & 0xFFFFFFFFu));
        // An unknown chain is given record -1, so that the one test below handles it together with
        // a chain that has no observation.
        const int firstRecord = first ? first->GetObservation(t).second : -1;
        const int secondRecord = second ? second->GetObservation(t).second : -1;
        // A link to an object that has no observation at the time is not drawn.
        if (firstRecord < 0 || secondRecord < 0)
            continue;
        // Both loans stay in scope until the line is drawn, because a and b point to the objects
        // they lend. Links are drawn between points only; another kind of object fails the
        // assertion.
        HilbertTreeRecordLoader firstLoan(tree, firstRecord);
        HilbertTreeRecordLoader secondLoan(tree, secondRecord);
        const auto* a = dynamic_cast<const MPoint*>(firstLoan.GetTreeObject());
        VELT_ASSERT_MSG(a, "pt1");
        const auto* b = dynamic_cast<const MPoint*>(secondLoan.GetTreeObject());
        VELT_ASSERT_MSG(b, "pt2");
        painter->setPen(kLinkColour);
        painter->drawLine(a->GetRect().center(), b->GetRect().center());
    }
}

void MVELTLayer::DrawObjects(QPainter* painter, const QSet<int>& objectIds)
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    try {
        // Links are drawn first, so that the objects are painted over their ends.
        DrawNeighborLinks(painter);
        const int n = objectIds.size();
        // From 1000 objects on, progress is announced about a hundred times instead of for every
        // object: 2500 objects give a step of 25.
        const bool progress = n >= 1000;
        const int step = std::max(n / 100, 1);
        if (progress)
            emit InitializeDrawingWidget(n);
        int i = 0;
        for (int id : objectIds) {
            if (progress && i % step == 0)
                emit UpdateDrawingWidget(i);
            // Counted before the lookup, so that objects that are passed over still move the
            // progress on.
            ++i;
            const auto entry = mRecordIds.constFind(ToChainId(id));
            // An object without an entry in mRecordIds has nothing to draw and is left out.
            if (entry == mRecordIds.cend())
                continue;
            DrawableObjectLoan loan(mKestrels->GetRTree(), entry.value());
            loan.Object().Draw(painter);
        }
        if (progress) {
            emit UpdateDrawingWidget(0);
            emit DoneWithDrawingWidget();
        }
    } catch (...) {
        ReportFailure(QStringLiteral("drawing the geography"));
    }
}

int MVELTLayer::GetDrawGroup(int objectIndex)
{
    MAttributes* attributes = GetAttributes();
    if (!attributes)
        return 0;
    // Neighbours are tested first, so an object that is both neighbour and selected goes to group
    // 1. Mind that group numbers are not attribute numbers: attribute 2 gives group 1 and
    // attribute 1 gives group 2.
    if (attributes->GetAttribute(kNeighbour, unsigned(objectIndex)))
        return 1;
    return attributes->GetAttribute(kSelected, unsigned(objectIndex)) ? 2 : 0;
}

// ---- Queries ----------------------------------------------------------------------------------

void MVELTLayer::InsertObjectOfRecord(int recordId, QSet<int>& ids, const char* failure)
{
    HilbertTreeRecordLoader loan(mKestrels->GetRTree(), recordId);
    const double queryT = double(QueryTime());
    // A record is one observation of an object. The check makes sure that the query which found it
    // looked at the same time as the layer; a record from another time would bring in an object
    // that may not exist now.
    VELT_ASSERT_MSG(loan.Record()->GetObjectBounds().Time().Contains(queryT),
                    "rec->GetObjectBounds().containsTime(queryT)");
    const int index = ToObjectIndex(loan.Record()->GetChainId());
    // The failure text names the condition in the caller's own words. As ids is a set, several
    // records of one object add it once.
    VELT_ASSERT_MSG(index >= 0, failure);
    ids.insert(index);
}

void MVELTLayer::ObjectsAtPoint(const QPointF& p, QSet<int>& ids)
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    try {
        const double t = double(QueryTime());
        QVector<int> records;
        if (mPickByBox == 1) {
            VELT_ASSERT_MSG(mLayerView, "mLayerView");
            const Rect2D world = mLayerView->GetWorldRect();
            const QRectF pixels = mLayerView->GetDrawingRect();
            // Three pixels expressed in world units: a world 600 wide shown over 300 pixels gives
            // 3 * 2 = 6, so the box reaches 6 to either side of the point. Each axis has its own
            // scale.
            const double dx = 3 * ((world.xmax - world.xmin) / pixels.width());
            const double dy = 3 * ((world.ymax - world.ymin) / pixels.height());
            // Both ends of the time range are included; with an open end, a range from t to t
            // would hold no time at all.
            const RectInT box(Rect2D { p.x() - dx, p.x() + dx, p.y() - dy, p.y() + dy }, timeRange(t, t, true, true));
            mKestrels->GetRTree()->Overlaps(box, records);
        } else {
            mKestrels->GetRTree()->Overlaps(PtAtT { p.x(), p.y(), t }, 0.0, records);
        }
        // At most one object: the first the tree gives.
        if (!records.isEmpty())
            InsertObjectOfRecord(records.first(), ids, "chainId >= 0");
    } catch (...) {
        ReportFailure(QStringLiteral("querying the geography"));
    }
}

void MVELTLayer::ObjectsInWorldRect(const Rect2D& rect, QSet<int>& ids)
{
    ObjectsInWorldRectByMethod(rect, ids, GetSelectionMethod());
}

void MVELTLayer::ObjectsInWorldRectByMethod(const Rect2D& rect, QSet<int>& ids, int method)
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    try {
        const qint64 t = QueryTime();
        QVector<int> records;
        // Method 2 leaves the decision to RectQuery, method 1 accepts every object that
        // OverlapsMBRs finds, and any other value narrows those down by centre in the loop below.
        if (method == 2) {
            mKestrels->RectQuery(rect, t, records);
        } else {
            mKestrels->OverlapsMBRs(rect, t, records);
        }
        for (int recordId : records) {
            // Starting from the overlapping boxes loses nothing, since a box whose centre lies in
            // the rectangle also overlaps it. A box from x = 0 to 10 has its centre at 5, so a
            // rectangle starting at 6 overlaps the box but does not take the object.
            if (method != 1 && method != 2) {
                // By centroid: the centre of the object's box, bounds included.
                HilbertTreeRecordLoader loan(mKestrels->GetRTree(), recordId);
                const RectInT box = loan.Record()->GetObjectBounds();
                const double x = (box.xmin + box.xmax) / 2;
                const double y = (box.ymin + box.ymax) / 2;
                if (x < rect.xmin || x > rect.xmax || y < rect.ymin || y > rect.ymax)
                    continue;
            }
            InsertObjectOfRecord(recordId, ids, "chainId>=0");
        }
    } catch (...) {
        ReportFailure(QStringLiteral("querying the geography"));
    }
}

void MVELTLayer::ObjectsInPixelRect(const QRectF& pixelRect, SelectionRecord& record)
{
    VELT_ASSERT_MSG(mKestrels, "mKestrels");
    VELT_ASSERT_MSG(mLayerView, "mLayerView");
    const Rect2D w = mLayerView->PixelToWorld(pixelRect);
    const Rect2D v = mLayerView->PixelToWorld(QRectF(mLayerView->GetViewRect()));
    // Cut to the view, so that a request reaching beyond it does not search the world outside. If
    // nothing is left, the record stays as it came.
    Rect2D clipped { std::max(w.xmin, v.xmin), std::min(w.xmax, v.xmax), std::max(w.ymin, v.ymin),
                     std::min(w.ymax, v.ymax) };
    if (clipped.xmin > clipped.xmax || clipped.ymin > clipped.ymax)
        return;
    // Symbols and pens reach beyond the geometry, so the search area is widened by the pixel
    // margin plus 2. With a margin of 5 and 2 world units per pixel that is 7 * 2 = 14 units on
    // each side; without it, objects just outside whose drawing reaches in would be missed.
    const int m = GetPixelMargin() + 2;
    const Rect2D world = mLayerView->GetWorldRect();
    const QRectF pixels = mLayerView->GetDrawingRect();
    const double mx = m * ((world.xmax - world.xmin) / pixels.width());
    const double my = m * ((world.ymax - world.ymin) / pixels.height());
    const Rect2D widened { clipped.xmin - mx, clipped.xmax + mx, clipped.ymin - my, clipped.ymax + my };
    QSet<int> found;
    try {
        QVector<int> records;
        // Goes by boxes whatever the selection method is, because an object has to be found if any
        // part of it may show.
        mKestrels->OverlapsMBRs(widened, QueryTime(), records);
        for (int recordId : records)
            InsertObjectOfRecord(recordId, found, "objId >= 0");
    } catch (...) {
        ReportFailure(QStringLiteral("querying the geography"));
    }
    for (int index : found)
        record.ids.insert(uint(index));
}

// ---- Selection and neighbours -----------------------------------------------------------------

QString MVELTLayer::NeighbourListing(int object)
{
    // The pointer is used without a test here; SelectAtPoint asserts the id and the set before it
    // calls this method.
    AdjacencySet* adjSet = mGeoData->GetSpatialWeightSet(mSelectedObjectWeightSetId);
    // Object numbers are shown counting from one, so index 0 reads as 1; the neighbours below are
    // treated alike. The text contains HTML entities, which is why the name is escaped.
    QString text = QStringLiteral("Neighbor ids of object %1 using spatial weight set, %2:\n")
                       .arg(object + 1)
                       .arg(adjSet->GetName().toHtmlEscaped());
    QVector<neighborDatum> row;
    adjSet->GetSpatialWeights(unsigned(object), QueryTime(), row, VELT_MissingData(), true);
    if (row.isEmpty())
        text += QStringLiteral("(None)\n");
    for (const neighborDatum& neighbour : row)
        text += QStringLiteral("&nbsp;&nbsp;%1, weight=%2\n")
                    .arg(neighbour.id + 1)
                    .arg(FormatNumberToWidth(double(neighbour.weight), 15));
    return text + QStringLiteral("\n");
}

bool MVELTLayer::SelectAtPoint(const QPointF& worldPoint, bool toggle)
{
    QSet<int> ids;
    ObjectsAtPoint(worldPoint, ids);
    MAttributes* attributes = GetAttributes();
    if (attributes) {
        // Without toggle the hit object is added to the flags and earlier ones stay, as nothing is
        // cleared here. A click that hits nothing passes an empty set.
        if (toggle)
            attributes->ToggleAttributeIds(kSelected, Unsigned(ids));
        else
            attributes->SetAttributeIds(kSelected, Unsigned(ids), true);
    }
    if (mUseSelectedObjectWeightSet) {
        VELT_ASSERT_MSG(mSelectedObjectWeightSetId >= 0, "mSelectedObjectWeightSetId >= 0");
        AdjacencySet* adjSet = mGeoData->GetSpatialWeightSet(mSelectedObjectWeightSetId);
        VELT_ASSERT_MSG(adjSet, "adjSet");
        // The weights are prepared for the query time before the listing reads them.
        // ObjectsAtPoint gives at most one object, so the first id is the only one.
        if (adjSet->PrecalculateSpatialWeights(QueryTime(), true) && !ids.isEmpty()) {
            ControllerBase* controller = InstalledController();
            if (controller)
                controller->AddToLog(NeighbourListing(*ids.cbegin()), true);
        }
    }
    UpdateLinkedViews();
    return true;
}

bool MVELTLayer::UpdateView()
{
    const qint64 t = QueryTime();
    MAttributes* attributes = GetAttributes();
    // When the weight set has nothing for this time, the neighbour flags stay as they are; they
    // are cleared only where they can be derived again.
    if (mUseSelectedObjectWeightSet && attributes
        && mGeoData->HasSpatialWeightSetAtTime(mSelectedObjectWeightSetId, double(t))) {
        attributes->SetAllAttribute(kNeighbour, false);
        QVector<unsigned> selected;
        // The neighbours are derived from the ids in mSelection and not from the selected flags,
        // so mSelection has to be up to date by now.
        for (uint id : mSelection.ids)
            selected.append(id);
        QSet<unsigned> neighbours;
        if (NeighboursInWeightSet(selected, t, neighbours))
            attributes->SetAttributeIds(kNeighbour, neighbours, true);
    }
    return MVectorLayer::UpdateView();
}

void MVELTLayer::ClearViewSelection()
{
    MAttributes* attributes = GetAttributes();
    if (!attributes)
        return;
    // Selected flags are cleared only for the objects in mSelection, while neighbour flags are
    // cleared for all. The ids must therefore be read before mSelection is emptied.
    QSet<unsigned> selected;
    for (uint id : mSelection.ids)
        selected.insert(id);
    attributes->SetAttributeIds(kSelected, selected, false);
    attributes->SetAllAttribute(kNeighbour, false);
    mSelection.ids.clear();
}

// ---- Project record ---------------------------------------------------------------------------

void MVELTLayer::Save(QDataStream& stream)
{
    MGeoLayer::Save(stream);
    // Follows the base class record, and Restore reads it in the same place. A field added here
    // shifts what comes after it, so Restore would have to tell the records apart by version.
    stream << qint32(mPickByBox);
}

void MVELTLayer::Restore(QDataStream& stream)
{
    const int version = loadingVersionNumber;
    // From 111500 on the base class reads its own record. Older ones hold the fields in another
    // order and are read by RestoreOlderLayout; in both cases the picking flag comes next.
    if (version >= 111500) {
        MGeoLayer::Restore(stream);
        SetVisible(mVisible);
    } else {
        RestoreOlderLayout(stream, version);
    }
    qint32 pickByBox = mPickByBox;
    stream >> pickByBox;
    // Also catches a failure in the reading above. QDataStream leaves 0 in an integer it could not
    // read, so the value must not be taken before this test.
    if (stream.status() != QDataStream::Ok)
        return;
    // Records before 105000 kept the negation.
    if (version < 105000)
        mPickByBox = pickByBox == 0 ? 1 : 0;
    else
        mPickByBox = pickByBox;
}

// The sequence of reads is the record format: each field has to be consumed in its place, even
// when its value is dropped, or everything behind it is read wrongly.
void MVELTLayer::RestoreOlderLayout(QDataStream& stream, int version)
{
    const auto readInt = [&stream](int& value) {
        qint32 read = value;
        stream >> read;
        value = read;
    };
    const auto readFlag = [&stream](bool& value) {
        qint8 read = value ? 1 : 0;
        stream >> read;
        value = read != 0;
    };
    qint32 geographyId = -1;
    stream >> geographyId;
    const ControllerBase* controller = InstalledController();
    // The id is looked up only if it was read properly; an id the project does not have yields
    // null through the default value.
    mGeoData = controller && stream.status() == QDataStream::Ok ? controller->GetGeoData().value(geographyId, nullptr)
                                                                : nullptr;
    // As MGeoLayer::Restore: a geography the project does not have, or another dimension, is damage.
    if (!mGeoData) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    SetAttributes(mGeoData->GetAttributes(0));
    qint32 dimension = 0;
    stream >> dimension;
    if (dimension != 3) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // The record holds the three minima and then the three maxima, each as x, y, time. So 0 and 3
    // are the x range, 1 and 4 the y range, and 2 and 5 the time range.
    double corners[6] = { 0, 0, 0, 0, 0, 0 };
    for (double& value : corners) {
        if (!ReadLittleEndianDouble(stream, value))
            return;
    }
    mBounds = Rect2D { corners[0], corners[3], corners[1], corners[4] };
    mTimeSpan = TimeStamp(TimeStamp::TimeFromDouble(corners[2]), TimeStamp::TimeFromDouble(corners[5]), false, false);
    RestoreCacheMaps(stream, false);
    // Kept as read; their values are loaded once the whole record is in.
    stream >> mFillColorScheme >> mLineColorScheme >> mLineWidthScheme >> mPointSizeScheme >> mSymbolScheme;
    readInt(mSelectionMethod);
    // Read into a local, so that a kind outside the accepted range never reaches mLayerType.
    int layerType = mLayerType;
    readInt(layerType);
    ReadColor(stream, mSelectedOutlineColor);
    ReadColor(stream, mSelectedFillColor);
    readInt(mSelectedFillStyle);
    readFlag(mUseSelectedFillColor);
    readFlag(mUseSelectedOutlineColor);
    readFlag(mUseSelectedLineWidth);
    readFlag(mUseSelectedPointSize);
    readInt(mSelectedPointSize);
    readInt(mSelectedLineWidth);
    // This layout has one colour for missing values, which serves for both fill and line.
    QColor missing = mMissingFillColor;
    ReadColor(stream, missing);
    mMissingFillColor = missing;
    mMissingLineColor = missing;
    readInt(mMissingFillStyle);
    // The first byte, when set, turns off both brush and pen for missing values and overrides the
    // fill style read just before. The second is read only to move past it.
    qint8 noMissingStyle = 0, ignored = 0;
    stream >> noMissingStyle >> ignored;
    if (noMissingStyle != 0) {
        mMissingFillStyle = Qt::NoBrush;
        mMissingLineStyle = Qt::NoPen;
    }
    // These two settings are given fixed values in this layout instead of being read.
    mLinkMissingAttributes = false;
    mHideMissingObjects = false;
    stream >> mName;
    readFlag(mVisible);
    // Records from 105000 up to 111499 hold one more scheme map and one more scheme here. They are
    // discarded, but must be read so that Restore finds the picking flag behind them.
    if (version >= 105000) {
        QMap<DataId, MLayerColorScheme> droppedSchemes;
        ReadColorCacheMap(stream, droppedSchemes);
        MLayerColorScheme droppedScheme;
        stream >> droppedScheme;
    }
    // Tested before the kind is judged, so that a record cut short keeps its own status and is not
    // marked as corrupt on account of a value that was never read.
    if (stream.status() != QDataStream::Ok)
        return;
    // A kind this layer cannot draw marks the record as damaged.
    if (layerType < Points || layerType > Polygons) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    mLayerType = layerType;
    // The realization and the weight set are not read from this layout, so they start at the first
    // realization and with no set chosen.
    mRealization = 0;
    mUseSelectedObjectWeightSet = false;
    mSelectedObjectWeightSetId = -1;
    SetVisible(mVisible);
    // Runs after all fields are in. The schemes are adjusted to the datasets at hand before
    // ReloadData, so that loading does not start from schemes whose datasets are not held.
    FallBackFromUnheldDatasets();
    ReloadData();
}
