/*
 * Hands out object shapes and computes polygon geometry for plug-ins. Some functions take a
 * geography id, index and time and check the record out just for the call. The polygon functions
 * instead take a VELT_Object, which VELT_GetObject fills and VELT_ReturnObject must give back
 * once, after the last use. Results that the geometry library allocates pass through TakeResult,
 * which copies the rings out and frees the polygon.
 */
#include "ObjectGeometryAPI.h"

#include "ObjectAddress.h"

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "KRLine.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "MVectorData.h"
#include "Statistics.h"

#include <cmath>
#include <memory>

namespace {
// The object's record at the time, checked out for the call; null when nothing is resolved.
std::unique_ptr<HilbertTreeRecordLoader> CheckOut(int geographyId, unsigned objectIndex, qint64 time)
{
    const MVectorData* vector = ObjectAddress::Vector(geographyId);
    return vector ? ObjectAddress::CheckOut(*vector, objectIndex, time) : nullptr;
}

// Null for an empty handle or a shape that is not a polygon.
const KRPolygon* PolygonOf(const VELT_Object& object)
{
    return object.isEmpty() ? nullptr : dynamic_cast<const KRPolygon*>(object.record->GetTreeObject(object.tree));
}

// Area, intersection and the union of several polygons go through this stricter test, so a
// self-crossing polygon is refused there, while its vertices, centroid and random points can still
// be asked for.
const KRPolygon* SimplePolygonOf(const VELT_Object& object)
{
    const KRPolygon* polygon = PolygonOf(object);
    return polygon && polygon->IsSimple() ? polygon : nullptr;
}

QList<QVector<QPointF>> RingsOf(const KRPolygon& polygon)
{
    QList<QVector<QPointF>> rings;
    for (const QPolygonF& ring : polygon.GetVertices())
        rings.append(ring);
    return rings;
}

QPointF BoxCentre(const Rect2D& box)
{
    // Half the extent is added to the lower edge: xmin 2 and xmax 6 give 2 + 4 x 0.5 = 4.
    return QPointF(box.xmin + (box.xmax - box.xmin) * 0.5, box.ymin + (box.ymax - box.ymin) * 0.5);
}

// Takes over a polygon the geometry library made; false for none.
bool TakeResult(KRPolygon* made, QList<QVector<QPointF>>& rings, double* area)
{
    // Ownership is taken before anything else, so the polygon is freed on each way out, even if
    // copying the rings throws. With no polygon, rings and area keep their earlier contents.
    const std::unique_ptr<KRPolygon> result(made);
    if (!result)
        return false;
    if (area)
        *area = result->GetArea();
    rings = RingsOf(*result);
    return true;
}
} // namespace

// An empty handle is the answer for an unknown geography, a bad index or a time without an
// observation, so callers test isEmpty() before using it.
VELT_Object VELT_GetObject(int geographyId, unsigned objectIndex, qint64 time)
{
    MVectorData* vector = ObjectAddress::Vector(geographyId);
    const int recordId = vector ? ObjectAddress::RecordAt(*vector, objectIndex, time) : -1;
    if (recordId < 0)
        return VELT_Object();
    HilbertTree* tree = vector->GetKestrels()->GetRTree();
    // The loader guards the record until Release. If fetching the shape throws, its destructor
    // checks the record in again; after Release that duty passes to the holder of the handle.
    HilbertTreeRecordLoader loan(tree, recordId);
    loan.GetTreeObject();
    // The handle keeps the check-out and the borrowed object until VELT_ReturnObject.
    VELT_Object object;
    object.tree = tree;
    object.record = loan.Release();
    return object;
}

void VELT_ReturnObject(VELT_Object object)
{
    if (object.isEmpty())
        return;
    // Undoes VELT_GetObject in reverse order: the shape is returned while the record is still
    // checked out, and only then is the record checked in. The handle is passed by value, so the
    // caller's copy still looks filled and must not be used or returned again.
    object.record->ReturnTreeObject(object.tree);
    object.tree->CheckInRecord(object.record->GetId());
}

bool VELT_GetPointVertex(int geographyId, unsigned objectIndex, qint64 time, QPointF& point)
{
    const std::unique_ptr<HilbertTreeRecordLoader> checkOut = CheckOut(geographyId, objectIndex, time);
    if (!checkOut)
        return false;
    const RectInT box = checkOut->Record()->GetObjectBounds();
    // The record's own bounds are enough, so the shape is not fetched. A point's box has equal
    // edges, and the midpoint gives the coordinate back: (7 + 7) x 0.5 = 7.
    point = QPointF((box.xmin + box.xmax) * 0.5, (box.ymin + box.ymax) * 0.5);
    return true;
}

bool VELT_GetLineVertices(int geographyId, unsigned objectIndex, qint64 time, QList<QVector<QPointF>>& parts)
{
    const std::unique_ptr<HilbertTreeRecordLoader> checkOut = CheckOut(geographyId, objectIndex, time);
    // The vertices are copied out below while checkOut is still alive; the line pointer must not
    // outlive it. An object that is not a line gives false and leaves parts as they were.
    const auto* line = checkOut ? dynamic_cast<const KRLine*>(checkOut->GetTreeObject()) : nullptr;
    if (!line)
        return false;
    parts = line->GetVertices();
    return true;
}

bool VELT_GetObjectBounds(int geographyId, unsigned objectIndex, qint64 time, QRectF& bounds)
{
    const std::unique_ptr<HilbertTreeRecordLoader> checkOut = CheckOut(geographyId, objectIndex, time);
    if (!checkOut)
        return false;
    const Rect2D box = checkOut->GetTreeObject()->GetObjectBounds();
    // QRectF takes a corner and a size, not two corners: x from 2 to 5 and y from 1 to 3 become
    // (2, 1, 3, 2).
    bounds = QRectF(box.xmin, box.ymin, box.xmax - box.xmin, box.ymax - box.ymin);
    return true;
}

bool VELT_GetPolygonVertices(VELT_Object polygon, QList<QVector<QPointF>>& rings)
{
    const KRPolygon* shape = PolygonOf(polygon);
    if (!shape)
        return false;
    rings = RingsOf(*shape);
    return true;
}

bool VELT_GetPolygonCentroid(VELT_Object polygon, QPointF& centroid)
{
    const KRPolygon* shape = PolygonOf(polygon);
    if (!shape)
        return false;
    // The geometry library computes a centroid for any rings; only a simple polygon with area has one.
    double x = 0, y = 0;
    // The tests run left to right, so GetCentroid is asked only about a simple polygon, and a NaN
    // or infinite result is dropped as well. Either branch writes centroid, so true means it is
    // set.
    if (shape->IsSimple() && shape->GetCentroid(x, y) && std::isfinite(x) && std::isfinite(y))
        centroid = QPointF(x, y);
    else
        centroid = BoxCentre(shape->GetObjectBounds());
    return true;
}

bool VELT_GetPolygonArea(VELT_Object polygon, double& area)
{
    // Zeroed before the checks so that a refused polygon leaves a defined area and not the
    // caller's old value.
    area = 0;
    const KRPolygon* shape = SimplePolygonOf(polygon);
    if (!shape)
        return false;
    area = shape->GetArea();
    return true;
}

bool VELT_GetRandomPointsInPolygon(VELT_Object polygon, int count, QVector<QPointF>& points)
{
    const KRPolygon* shape = PolygonOf(polygon);
    if (!shape || count < 1)
        return false;
    points = shape->GetRandomPoints(UniformDeviate, count);
    // The points were already assigned, so a polygon that yields none returns false with an empty
    // vector.
    return !points.isEmpty();
}

bool VELT_GetCommonPolygonBorder(VELT_Object first, VELT_Object second, QList<QLineF>& segments)
{
    const KRPolygon* a = PolygonOf(first);
    const KRPolygon* b = PolygonOf(second);
    if (!a || !b)
        return false;
    // True means that both handles held polygons, not that they touch; the caller looks at
    // segments to learn whether a border was found.
    a->GetBorderEdges(*b, &segments);
    return true;
}

bool VELT_GetPolygonRectIntersection(VELT_Object polygon, const QRectF& rect, QList<QVector<QPointF>>& rings,
                                     double& area)
{
    const KRPolygon* shape = SimplePolygonOf(polygon);
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // The far edges are tested as sums because two finite numbers can overflow together: x = 1e308
    // with w = 1e308 gives infinity. A NaN width or height is caught by the same sums.
    if (!shape || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(x + w) || !std::isfinite(y + h))
        return false;
    // The corners run around the rectangle without repeating the first: x 0, y 0, w 4, h 2 give
    // (0,0), (4,0), (4,2), (0,2). The box lives on the stack and has to last through the
    // intersection call that borrows it.
    const KRPolygon box(QVector<QPointF> { { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } });
    return TakeResult(KRPolygon::GetIntersection({ shape, &box }), rings, &area);
}

bool VELT_GetPolygonIntersection(VELT_Object first, VELT_Object second, QList<QVector<QPointF>>& rings, double& area)
{
    const KRPolygon* a = SimplePolygonOf(first);
    const KRPolygon* b = SimplePolygonOf(second);
    if (!a || !b)
        return false;
    // False covers both an unusable handle and polygons for which the library returned no
    // intersection; in both cases rings and area stay untouched.
    return TakeResult(KRPolygon::GetIntersection({ a, b }), rings, &area);
}

bool VELT_GetPolygonUnion(const QVector<VELT_Object>& polygons, QList<QVector<QPointF>>& rings)
{
    if (polygons.isEmpty())
        return false;
    // One polygon needs no union, and its rings are copied as they are. This path does not ask for
    // a simple polygon, whereas each member of a larger list has to be one.
    if (polygons.size() == 1)
        return VELT_GetPolygonVertices(polygons.first(), rings);
    QVector<const KRPolygon*> shapes;
    for (const VELT_Object& polygon : polygons) {
        const KRPolygon* shape = SimplePolygonOf(polygon);
        // One unusable polygon refuses the entire union, before rings is written; it is not
        // skipped.
        if (!shape)
            return false;
        shapes.append(shape);
    }
    return TakeResult(KRPolygon::GetUnion(shapes), rings, nullptr);
}
