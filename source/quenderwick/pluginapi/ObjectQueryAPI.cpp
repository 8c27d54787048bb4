/*
 * Answers spatial queries with object indices, or pixel indices for rasters, and builds neighbour
 * lists. Most vector queries pass a lambda to VectorSearch, which runs it on the geography's store
 * and translates the record ids it collects. Circle and polygon queries try a raster source first
 * and fall back to the vector store. The two object-to-object neighbour queries share
 * ObjectNeighbors and differ only in the store call they give it. Shapes are read through loaders
 * that live for one loop step or one call, so no shape pointer leaves these functions.
 */
#include "ObjectQueryAPI.h"

#include "ObjectAddress.h"

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MVectorData.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// Column first, row second; PixelIndexes depends on this order.
typedef QVector<QPair<unsigned, unsigned>> PixelList;

// A NaN or infinite coordinate in a query centre is refused here, before it reaches a distance
// computation.
bool IsFinite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// The plane box of the rectangle; false when a coordinate is not a number.
bool ToRect(const QRectF& rect, Rect2D& box)
{
    // The values go in as the x pair and then the y pair, so left 1, top 2, width 3, height 4
    // become x 1 to 4 and y 2 to 6. Infinite edges are accepted, but minus infinity plus an
    // infinite width is NaN and fails the test below.
    box = Rect2D { rect.left(), rect.left() + rect.width(), rect.top(), rect.top() + rect.height() };
    return !std::isnan(box.xmin) && !std::isnan(box.xmax) && !std::isnan(box.ymin) && !std::isnan(box.ymax);
}

// Null tells the query functions to treat the id as a vector geography instead.
const MRasterDataSource* RasterSource(int geographyId)
{
    const auto* raster = dynamic_cast<const MRasterData*>(ObjectAddress::Geography(geographyId));
    return raster ? raster->GetRasterDataSource() : nullptr;
}

// (column, row) pairs as pixel indices, row x columns + column.
QVector<unsigned> PixelIndexes(const MRasterDataSource& source, const PixelList& pixels)
{
    // The column count is the stride of a row: with 10 columns, the pair (3, 2) becomes 2 x 10 + 3
    // = 23. The order of the pixels is kept.
    unsigned columns = 0, rows = 0;
    source.GetRasterDims(columns, rows);
    QVector<unsigned> indexes(pixels.size());
    for (int i = 0; i < pixels.size(); ++i)
        indexes[i] = pixels[i].second * columns + pixels[i].first;
    return indexes;
}

// A query of the vector geography's store whose records become the ids.
bool VectorSearch(int geographyId, QVector<unsigned>& ids,
                  const std::function<void(const Kestrels&, QVector<int>&)>& search)
{
    const MVectorData* vector = ObjectAddress::Vector(geographyId);
    if (!vector)
        return false;
    QVector<int> records;
    search(*vector->GetKestrels(), records);
    // The previous ids are replaced, and a search without hits still returns true with an empty
    // list. False therefore means only that the geography could not be resolved.
    ids = ObjectAddress::IndexesOfRecords(*vector, records);
    return true;
}

// A squared distance: the geometry library's is negative inside a polygon.
float SquaredDistance(double value) { return float(std::max(0.0, value)); }

// The angle from a to b when both shapes are points, else 0.
float PointAngle(const TreeObject* a, const TreeObject* b)
{
    const auto* from = dynamic_cast<const KRPoint*>(a);
    const auto* to = dynamic_cast<const KRPoint*>(b);
    // The angle is in radians, counter-clockwise from the x axis, in the range -pi to pi: from
    // (0,0) to (0,1) it is pi/2. The order of the arguments matters, as swapping them turns the
    // direction round.
    return from && to ? float(std::atan2(to->y() - from->y(), to->x() - from->x())) : 0.0f;
}

// The contract of the search step: records are those of the first geography, found maps each of
// them to its neighbours' records in the searched store, and a false return abandons the query.
typedef std::function<bool(Kestrels& searched, HilbertTree* first, const QVector<int>& records,
                           QMap<int, QVector<int>>& found, ProgressCallback progress)>
    ObjectNeighborSearch;

// The part the two object neighbour queries share: the searched store finds each observed object's
// neighbour records, which become rows of neighbour data at the objects' indices.
bool ObjectNeighbors(int geographyId, int searchedGeographyId, qint64 time, QVector<QVector<neighborDatum>>& neighbours,
                     bool showProgress, const ObjectNeighborSearch& search)
{
    // Cleared before the first test so that no earlier result survives a false return.
    neighbours.clear();
    MVectorData* first = ObjectAddress::Vector(geographyId);
    if (!first)
        return false;
    const QVector<int> records = first->GetKestrels()->GetObservationsAtTime(time);
    // With nothing observed at the time the answer is true and no rows at all, not one empty row
    // per object. The searched geography has not been looked at yet, so its id does not matter in
    // this case.
    if (records.isEmpty())
        return true;
    MVectorData* searched = ObjectAddress::Vector(searchedGeographyId);
    if (!searched)
        return false;
    // Null unless the caller asked for progress and a progress bar is in use.
    const ProgressCallback progress =
        showProgress && VELT_Progress::UsingProgressBar() ? &VELT_Progress::UpdateProgress : nullptr;
    HilbertTree* firstTree = first->GetKestrels()->GetRTree();
    const HilbertTree* searchedTree = searched->GetKestrels()->GetRTree();
    QMap<int, QVector<int>> found;
    if (!search(*searched->GetKestrels(), firstTree, records, found, progress))
        return false;
    // One row for each object in the id map, so an object that is not observed or has no
    // neighbours keeps an empty row and the row number stays equal to the object index.
    QVector<QVector<neighborDatum>> rows(first->GetKestreletIdMap().size());
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        // The key is a record of the first geography and must be loaded from its tree; the
        // neighbour records below belong to the searched tree. Record ids of the two stores must
        // not be mixed.
        HilbertTreeRecordLoader object(firstTree, it.key());
        const TreeObject* shape = object.GetTreeObject();
        // The reference stays valid because rows is not resized inside the loop.
        QVector<neighborDatum>& row = rows[int(ObjectAddress::IndexOfChain(*first, object.Record()->GetChainId()))];
        for (int neighbourRecord : it.value()) {
            HilbertTreeRecordLoader neighbour(searchedTree, neighbourRecord);
            const TreeObject* neighbourShape = neighbour.GetTreeObject();
            neighborDatum datum;
            datum.id = qint32(ObjectAddress::IndexOfChain(*searched, neighbour.Record()->GetChainId()));
            datum.weight = SquaredDistance(shape->SqrDistance(neighbourShape));
            // The angle runs from the neighbour to the object, the reverse of the direction used
            // in VELT_NearestNeighborQuery.
            datum.angle = PointAngle(neighbourShape, shape);
            // The squared distance travels in weight; distance is only given a defined value.
            datum.distance = 0.0f;
            row.append(datum);
        }
    }
    // Swapped in after the last row is complete, so an error raised while translating records
    // leaves neighbours empty and not half filled.
    neighbours.swap(rows);
    return true;
}
} // namespace

bool VELT_CircleQuery(int geographyId, const QPointF& centre, double radius, qint64 time, QVector<unsigned>& ids)
{
    // Written as a negated comparison because NaN fails each comparison: radius < 0 would let NaN
    // pass. Zero is accepted.
    if (!IsFinite(centre) || !(radius >= 0))
        return false;
    // For a raster the time plays no part, and true is returned whether or not a pixel was hit.
    if (const MRasterDataSource* source = RasterSource(geographyId)) {
        PixelList pixels;
        source->CircleQuery(centre, radius, pixels);
        ids = PixelIndexes(*source, pixels);
        return true;
    }
    return VectorSearch(geographyId, ids, [&](const Kestrels& store, QVector<int>& records) {
        store.CircleQuery(centre.x(), centre.y(), radius, time, records);
    });
}

bool VELT_RectQuery(int geographyId, const QRectF& rect, qint64 time, QVector<unsigned>& ids)
{
    Rect2D box;
    // The && keeps a rectangle with a NaN edge from reaching the store, and ids is then left
    // alone.
    return ToRect(rect, box) && VectorSearch(geographyId, ids, [&](const Kestrels& store, QVector<int>& records) {
               store.RectQuery(box, time, records);
           });
}

bool VELT_MBRQuery(int geographyId, const QRectF& rect, qint64 time, QVector<unsigned>& ids)
{
    Rect2D box;
    return ToRect(rect, box) && VectorSearch(geographyId, ids, [&](const Kestrels& store, QVector<int>& records) {
               // OverlapsMBRs is also the call that gathers candidates in VELT_PolygonQuery, where
               // exact shape tests follow. Here its records are the final answer, without such a
               // test.
               store.OverlapsMBRs(box, time, records);
           });
}

bool VELT_RectTimeQuery(int geographyId, const QRectF& rect, qint64 start, qint64 end, QVector<unsigned>& ids)
{
    Rect2D box;
    return ToRect(rect, box) && VectorSearch(geographyId, ids, [&](const Kestrels& store, QVector<int>& records) {
               // The rectangle and the time span form one box, with both ends of the span
               // included. Repeats are not removed, so an object whose chain has two matching
               // records appears twice in ids.
               store.GetRTree()->Overlaps(RectInT(box, timeRange(double(start), double(end), true, true)), records);
           });
}

bool VELT_ObjectQuery(int geographyId, unsigned objectIndex, int searchedGeographyId, qint64 time,
                      QVector<unsigned>& ids)
{
    const MVectorData* vector = ObjectAddress::Vector(geographyId);
    // The searched geography is tested here as well, so that a bad id ends the call before a
    // record is checked out.
    if (!vector || !ObjectAddress::Vector(searchedGeographyId))
        return false;
    // The loader has to stay alive until the search returns, since the lambda reads the shape it
    // holds. The shape comes from the first geography, while the store passed to the lambda is the
    // searched one.
    const std::unique_ptr<HilbertTreeRecordLoader> checkOut = ObjectAddress::CheckOut(*vector, objectIndex, time);
    if (!checkOut)
        return false;
    const auto* object = dynamic_cast<const KRObject*>(checkOut->GetTreeObject());
    VELT_ASSERT_MSG(object, "Invalid object type");
    return VectorSearch(searchedGeographyId, ids, [&](const Kestrels& store, QVector<int>& records) {
        store.ObjectQuery(*object, time, records);
    });
}

// Finds what a borrowed polygon overlaps. A raster replaces ids with pixel indices and leaves
// areas alone; a vector geography appends to ids, so a caller wanting only this query's hits
// passes it empty. An empty handle gives false, while a handle to another kind of shape raises an
// error.
bool VELT_PolygonQuery(VELT_Object polygon, int searchedGeographyId, qint64 time, QVector<unsigned>& ids,
                       QVector<double>* areas)
{
    if (polygon.isEmpty())
        return false;
    const auto* query = dynamic_cast<const KRPolygon*>(polygon.record->GetTreeObject(polygon.tree));
    VELT_ASSERT_MSG(query, "Invalid object type");
    if (const MRasterDataSource* source = RasterSource(searchedGeographyId)) {
        PixelList pixels;
        source->PolygonQuery(query, pixels);
        ids = PixelIndexes(*source, pixels);
        return true;
    }
    const MVectorData* searched = ObjectAddress::Vector(searchedGeographyId);
    if (!searched)
        return false;
    const Kestrels& store = *searched->GetKestrels();
    // Areas are gathered only for a simple query polygon against a polygon store. In other cases
    // the vector stays as it was, even though ids is filled.
    const bool collectAreas = areas && query->IsSimple() && store.GetGeographyType() == GeoPolygons;
    QVector<int> candidates;
    // The bounding boxes narrow the search cheaply; each candidate is then tested against the real
    // shape, because boxes can overlap where shapes do not.
    store.OverlapsMBRs(query->GetObjectBounds(), time, candidates);
    for (int candidate : candidates) {
        HilbertTreeRecordLoader checkOut(store.GetRTree(), candidate);
        const auto* shape = dynamic_cast<const KRObject*>(checkOut.GetTreeObject());
        if (!shape)
            continue;
        if (const auto* other = dynamic_cast<const KRPolygon*>(shape)) {
            // One call both decides the overlap and measures it. The area is appended in the same
            // step as the id below, so the two lists grow together.
            double overlap = 0;
            if (!query->OverlapsPolygon(*other, &overlap))
                continue;
            if (collectAreas)
                areas->append(overlap);
        } else if (!query->Overlaps(*shape)) {
            continue;
        }
        ids.append(ObjectAddress::IndexOfChain(*searched, checkOut.Record()->GetChainId()));
    }
    return true;
}

bool VELT_NearestNeighborQuery(int geographyId, const QPointF& point, qint64 time, int count,
                               QVector<neighborDatum>& neighbours)
{
    MVectorData* vector = ObjectAddress::Vector(geographyId);
    // A count below 1 or a point that is not finite is refused before the store is asked.
    // Neighbours are appended in the store's order to whatever the caller's vector holds.
    if (!vector || count < 1 || !IsFinite(point))
        return false;
    QVector<int> records;
    vector->GetKestrels()->CalculateNearestNeighborsToPoint(point, time, count, records);
    // The query position is wrapped as a shape because PointAngle takes two shapes; the angle then
    // runs from the query point to the neighbour, and is 0 when the neighbour is not a point.
    const KRPoint from(point);
    for (int record : records) {
        HilbertTreeRecordLoader checkOut(vector->GetKestrels()->GetRTree(), record);
        const TreeObject* shape = checkOut.GetTreeObject();
        neighborDatum datum;
        datum.id = qint32(ObjectAddress::IndexOfChain(*vector, checkOut.Record()->GetChainId()));
        datum.weight = SquaredDistance(shape->SqrDistance(point.x(), point.y()));
        datum.angle = PointAngle(&from, shape);
        datum.distance = 0.0f;
        neighbours.append(datum);
    }
    return true;
}

bool VELT_NearestNeighborObjectQuery(int geographyId, int searchedGeographyId, qint64 time, int count,
                                     QVector<QVector<neighborDatum>>& neighbours, bool showProgress)
{
    if (count < 1) {
        // ObjectNeighbors would clear the result itself, but this return comes before it, so the
        // rule that a failed query leaves no rows is kept here.
        neighbours.clear();
        return false;
    }
    return ObjectNeighbors(geographyId, searchedGeographyId, time, neighbours, showProgress,
                           [&](Kestrels& searched, HilbertTree* first, const QVector<int>& records,
                               QMap<int, QVector<int>>& found, ProgressCallback progress) {
        return searched.CalculateNearestNeighborsToObjects(first, records, time, count, found, progress);
    });
}

bool VELT_RangeObjectQuery(int geographyId, int searchedGeographyId, qint64 time, double distance,
                           QVector<QVector<neighborDatum>>& neighbours, bool showProgress)
{
    // The negated test refuses NaN along with negative distances; zero is allowed.
    if (!(distance >= 0)) {
        neighbours.clear();
        return false;
    }
    return ObjectNeighbors(geographyId, searchedGeographyId, time, neighbours, showProgress,
                           [&](Kestrels& searched, HilbertTree* first, const QVector<int>& records,
                               QMap<int, QVector<int>>& found, ProgressCallback progress) {
        return searched.CalculateRangeNeighborsToObjects(first, records, time, distance, found, progress);
    });
}

bool VELT_GetPolygonNeighborRings(int geographyId, unsigned objectIndex, qint64 time, int ringCount, bool queen,
                                  QVector<QVector<unsigned>>& rings)
{
    MVectorData* vector = ObjectAddress::Vector(geographyId);
    // The null test has to come first, as the store is read in the last condition. Only polygon
    // geographies are accepted.
    if (!vector || ringCount < 1 || vector->GetKestrels()->GetGeographyType() != GeoPolygons)
        return false;
    const int record = ObjectAddress::RecordAt(*vector, objectIndex, time);
    if (record < 0)
        return false;
    // Each set holds the record ids of one ring around the object, in ring order.
    const QVector<QSet<int>> sets =
        vector->GetKestrels()->CalculatePolygonNeighborRings(record, time, queen, ringCount);
    rings.resize(sets.size());
    for (int i = 0; i < sets.size(); ++i) {
        QVector<unsigned> ring = ObjectAddress::IndexesOfRecords(*vector, sets[i].values().toVector());
        // A QSet has no fixed order, so sorting the indices makes the result repeatable: a set
        // read as 9, 2, 5 is returned as 2, 5, 9.
        std::sort(ring.begin(), ring.end());
        rings[i] = ring;
    }
    return true;
}
