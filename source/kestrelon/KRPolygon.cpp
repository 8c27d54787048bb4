/*
 * Holds a polygon as plain rings of vertices and answers most geometric questions through an exact
 * kernel polygon, built from the rings when first needed. The rings are what is saved, loaded and
 * projected; the kernel and the simple flag are caches, looked at without the lock and filled in
 * under it. Code that changes the rings discards the kernel, and the next question builds a new
 * one. GetLEDAPolygon is the way to the kernel and throws when the rings cannot make one. Set
 * operations and decompositions return new polygons, which the caller has to delete.
 */
#include "KRPolygon.h"

#include "ExactKernel.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "Kestrels.h"
#include "RawRecord.h"
#include "velt_error.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
QPolygonF Reversed(const QPolygonF& ring)
{
    QPolygonF reversed;
    reversed.reserve(ring.size());
    std::reverse_copy(ring.begin(), ring.end(), std::back_inserter(reversed));
    return reversed;
}

// Exact equality (QPointF's own comparison is fuzzy).
bool Same(const QPointF& a, const QPointF& b) { return a.x() == b.x() && a.y() == b.y(); }

// The rings with each run of equal consecutive vertices (the ring closing back to its start
// included) kept once: a repeated vertex adds no edge to the boundary.
QList<QPolygonF> WithoutRepeatedVertices(const QList<QPolygonF>& rings)
{
    QList<QPolygonF> kept;
    kept.reserve(rings.size());
    for (const QPolygonF& ring : rings) {
        QPolygonF once;
        once.reserve(ring.size());
        for (const QPointF& p : ring) {
            if (once.isEmpty() || !Same(once.last(), p))
                once.append(p);
        }
        // A ring given as A, B, B, C, A comes out as A, B, C. The size test keeps a ring that has
        // shrunk to one vertex from being emptied, since that vertex equals itself.
        while (once.size() > 1 && Same(once.last(), once.first()))
            once.removeLast();
        kept.append(once);
    }
    return kept;
}

// Rejection sampling gives up after this many draws for one point: a generator that never lands
// inside, or a sliver filling almost none of its box, would otherwise loop for ever.
constexpr long kMaxDrawsPerPoint = 100000;
} // namespace

// ---- construction ----

KRPolygon::KRPolygon() : mKernel(nullptr), mSimple(2) {}

// A single ring is stored counterclockwise (y pointing up) whichever way it was given. The value 2
// in mSimple means not yet decided; IsSimple replaces it with 0 for simple or 1 for not simple.
KRPolygon::KRPolygon(const QVector<QPointF>& ring) : mKernel(nullptr), mSimple(2)
{
    if (ArePtsClockwise(ring))
        mRings.append(Reversed(QPolygonF(ring)));
    else
        mRings.append(QPolygonF(ring));
}

KRPolygon::KRPolygon(const QList<QPolygonF>& rings, int sense) : mKernel(nullptr), mSimple(2)
{
    VELT_ASSERT_MSG(sense != 0, "Polygon sense must be specified");
    VELT_ASSERT_MSG(!rings.isEmpty(), "Polygon can't be empty");
    // With sense 1 each ring is reversed, and with another non-zero sense it is kept as given. The
    // rings are turned alike, so a hole keeps running opposite to its outer ring.
    for (const QPolygonF& ring : rings)
        mRings.append(sense == 1 ? Reversed(ring) : ring);
}

// The copy starts without a kernel, because each polygon deletes its own and a shared pointer
// would be deleted twice. The simple flag can be carried over, as it depends on the rings alone.
KRPolygon::KRPolygon(const KRPolygon& other)
    : KRObject(other), mKernel(nullptr), mRings(other.mRings), mSimple(other.mSimple.load())
{
}

// Takes ownership of the kernel, which must not be null, and copies the rings out of it so that
// both describe the same shape.
KRPolygon::KRPolygon(ExactPolygon* kernel) : mKernel(kernel), mRings(kernel->Rings()), mSimple(2) {}

KRPolygon& KRPolygon::operator=(const KRPolygon& other)
{
    if (this == &other)
        return *this;
    KRObject::operator=(other);
    mRings = other.mRings;
    mSimple = other.mSimple.load();
    // The kernel still describes the old rings here; the next question builds one from the new
    // rings.
    DiscardKernel();
    return *this;
}

KRPolygon::~KRPolygon() { DiscardKernel(); }

// The exchange puts null in place before the delete, so two calls cannot delete the same kernel.
// Pointers obtained earlier from GetLEDAPolygon dangle after this.
void KRPolygon::DiscardKernel() { delete mKernel.exchange(nullptr); }

TreeObject* KRPolygon::sCreate(QDataStream& stream, int version)
{
    KRPolygon* polygon = new KRPolygon();
    polygon->RestoreFromStream(stream, version);
    return polygon;
}

KRObject* KRPolygon::sCreate(const QList<QPolygonF>& rings, int sense)
{
    VELT_ASSERT_MSG(sense != 0, "Polygon sense must be specified");
    auto polygon = std::make_unique<KRPolygon>(rings, sense);
    // Building the kernel at once shows up bad vertices here, as a null result with the error set;
    // otherwise they would surface as a throw from the first question asked.
    if (!polygon->createLEDAPolygon(rings, sense))
        return nullptr;
    return polygon.release();
}

KRPolygon* KRPolygon::KRPolyFromLedaPoly(ExactPolygon* kernel) { return new KRPolygon(kernel); }

TreeObject* KRPolygon::Copy() const { return duplicate(); }

KRObject* KRPolygon::duplicate() const { return new KRPolygon(*this); }

// ---- the kernel polygon ----

bool KRPolygon::createLEDAPolygon(const QList<QPolygonF>& rings, int sense) const
{
    // EnsureLEDAPolygon already holds this lock when it calls here, so the lock has to be
    // recursive.
    QMutexLocker locker(&Lock());
    std::unique_ptr<ExactPolygon> kernel = ExactPolygon::FromRings(WithoutRepeatedVertices(rings), sense == 1);
    if (!kernel) {
        Kestrels::sSetKRError("Invalid vertices");
        return false;
    }
    // The new kernel is installed only if there is none yet. If one is already in place it stays,
    // so pointers to it remain valid, and the new one is deleted when the unique_ptr goes out of
    // scope.
    ExactPolygon* expected = nullptr;
    if (mKernel.compare_exchange_strong(expected, kernel.get()))
        kernel.release();
    return true;
}

void KRPolygon::EnsureLEDAPolygon() const
{
    // The first look avoids the lock once a kernel exists. The second, under the lock, is needed
    // because another thread may have built the kernel while this one waited.
    if (!mKernel.load()) {
        QMutexLocker locker(&Lock());
        // The stored rings were turned when they came in, so the sense passed is -1; passing 1
        // would treat them as still waiting to be turned.
        if (!mKernel.load())
            createLEDAPolygon(mRings, -1);
    }
    // A failed build leaves the pointer null. What is thrown is a string literal, so a handler has
    // to catch const char*; one for std::exception does not see it.
    if (!mKernel.load())
        throw "Bad polygon";
}

const ExactPolygon* KRPolygon::GetLEDAPolygon() const
{
    EnsureLEDAPolygon();
    return mKernel.load();
}

QList<QPolygonF> KRPolygon::GetVertices() const { return mRings; }

bool KRPolygon::IsSimple() const
{
    // Checked again under the lock, as for the kernel, so the test for simplicity is normally run
    // once and its answer kept. GetLEDAPolygon may take the same lock again inside.
    if (mSimple.load() == 2) {
        QMutexLocker locker(&Lock());
        if (mSimple.load() == 2)
            mSimple = GetLEDAPolygon()->IsSimple() ? 0 : 1;
    }
    return mSimple.load() == 0;
}

bool KRPolygon::ArePtsClockwise(const QVector<QPointF>& points)
{
    const int n = points.size();
    if (n == 0)
        return false;
    // The turn at a vertex of smallest x gives the direction of the whole ring, since a simple
    // ring bulges outward there. For (0,0), (0,1), (1,0) that vertex is (0,0), with (1,0) before
    // it and (0,1) after it, and the expression gives 0 * 0 - (-1) * 1 = 1, so the ring is
    // clockwise. A turn of zero counts as not clockwise.
    int cur = 0;
    for (int i = 1; i < n; ++i) {
        if (points[i].x() < points[cur].x())
            cur = i;
    }
    const QPointF& c = points[cur];
    const QPointF& prev = points[(cur + n - 1) % n];
    const QPointF& next = points[(cur + 1) % n];
    return (c.y() - prev.y()) * (next.x() - c.x()) - (c.x() - prev.x()) * (next.y() - c.y()) > 0;
}

bool KRPolygon::AddHole(const KRPolygon* hole)
{
    QMutexLocker locker(&Lock());
    const ExactPolygon* kernel = GetLEDAPolygon();
    const ExactPolygon* holeKernel = hole->GetLEDAPolygon();
    // The holes are cut using the present kernel, so this has to finish before the discard. If it
    // fails, the rings are unchanged and the next question builds the kernel again.
    std::unique_ptr<ExactPolygon> combined = kernel->WithHoles(*holeKernel);
    DiscardKernel();
    if (!combined)
        return false;
    mRings = combined->Rings();
    return true;
}

// ---- the record ----

bool KRPolygon::SaveToStream(QDataStream& stream)
{
    {
        QMutexLocker locker(&Lock());
        RawRecord::WriteInt32(stream, kTag);
        RawRecord::WritePointLists(stream, mRings);
    }
    SetDirty(false);
    return true;
}

bool KRPolygon::RestoreFromStream(QDataStream& stream, int version)
{
    const qint32 tag = RawRecord::ReadInt32(stream);
    if (stream.status() != QDataStream::Ok)
        return false;
    VELT_ASSERT_MSG(tag == kTag, "Polygon object type expected");
    if (version < 103000)
        RawRecord::Skip(stream, 4);
    // The rings are read into a local list first, so a record that ends early returns false with
    // the polygon unchanged.
    QList<QVector<QPointF>> rings;
    if (!RawRecord::ReadPointLists(stream, rings))
        return false;
    // Older records have 18 more bytes after the rings, besides the 4 after the tag; the stream
    // has to be moved past them to stand at the end of the record.
    if (version < 103000)
        RawRecord::Skip(stream, 8 + 8 + 1 + 1);
    if (stream.status() != QDataStream::Ok)
        return false;
    // The kernel polygon must describe the rings it stands for.
    for (const QVector<QPointF>& ring : rings)
        mRings.append(QPolygonF(ring));
    DiscardKernel();
    mSimple = 2;
    return true;
}

// ---- measures ----

// The kernel holds the vertices exactly as the rings give them, so its box is the box of the rings;
// a coordinate the kernel cannot take makes the kernel refuse the polygon, as every question does.
Rect2D KRPolygon::GetObjectBounds() const
{
    // The box starts inside out, so the first vertex sets all four sides. A polygon without
    // vertices returns it that way, with xmin above xmax, which is how OverlapsRect recognises an
    // empty polygon.
    Rect2D box { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
    for (const QPolygonF& ring : mRings) {
        for (const QPointF& p : ring) {
            if (!IsFinite(p))
                return GetLEDAPolygon()->Bounds();
            box.xmin = std::min(box.xmin, p.x());
            box.xmax = std::max(box.xmax, p.x());
            box.ymin = std::min(box.ymin, p.y());
            box.ymax = std::max(box.ymax, p.y());
        }
    }
    return box;
}

// Adds up the edges of each ring, holes included. The index wraps round, so the edge from the last
// vertex back to the first is counted although the ring does not repeat its start.
double KRPolygon::Length() const
{
    double sum = 0;
    for (const QPolygonF& ring : mRings) {
        const int n = ring.size();
        for (int j = 0; j < n; ++j) {
            const QPointF d = ring[(j + 1) % n] - ring[j];
            sum += std::sqrt(d.x() * d.x() + d.y() * d.y());
        }
    }
    return sum;
}

double KRPolygon::GetArea() const { return GetLEDAPolygon()->FloatArea(); }

bool KRPolygon::GetCentroid(double& cx, double& cy) const
{
    const ExactPolygon* kernel = GetLEDAPolygon();
    // Moments relative to one vertex, for the digits of small polygons far from the origin; the
    // vertex is added back at the end.
    const QPointF origin = kernel->RingCount() > 0 ? kernel->Ring(0).value(0) : QPointF();
    double area = 0, sx = 0, sy = 0;
    for (int r = 0; r < kernel->RingCount(); ++r) {
        const QPolygonF ring = kernel->Ring(r);
        const int n = ring.size();
        double a = 0, rx = 0, ry = 0;
        for (int j = 0; j < n; ++j) {
            const QPointF p = ring[j] - origin;
            const QPointF q = ring[(j + 1) % n] - origin;
            // Each edge adds the signed triangle it forms with the origin vertex, and holes,
            // running the other way, subtract theirs. For the triangle (0,0), (3,0), (0,3) only
            // the middle edge counts: cross is 9, so the area is 9 / 2 = 4.5, sx is 3 * 9 / 6 =
            // 4.5, and the centroid's x is 4.5 / 4.5 = 1.
            const double cross = p.x() * q.y() - q.x() * p.y();
            a += cross;
            rx += (p.x() + q.x()) * cross;
            ry += (p.y() + q.y()) * cross;
        }
        area += a / 2;
        sx += rx / 6;
        sy += ry / 6;
    }
    cx = origin.x() + sx / area;
    cy = origin.y() + sy / area;
    return true;
}

// ---- set operations, pieces and random points ----

template <typename Combine>
KRPolygon* KRPolygon::Accumulate(const QVector<const KRPolygon*>& polygons, Combine combine)
{
    if (polygons.isEmpty()) {
        Kestrels::sSetKRError("No polygons found");
        return nullptr;
    }
    std::vector<const ExactPolygon*> kernels;
    for (const KRPolygon* polygon : polygons) {
        const ExactPolygon* kernel = polygon->GetLEDAPolygon();
        // Each input has to be simple before anything is combined. One that is not ends the call
        // with null and the error set, and so does an empty input list.
        if (!kernel->IsSimple()) {
            Kestrels::sSetKRError("Input polygons must be simple");
            return nullptr;
        }
        kernels.push_back(kernel);
    }
    std::unique_ptr<ExactPolygon> result = combine(kernels);
    if (!result) {
        Kestrels::sSetKRError("Input polygons must be simple");
        return nullptr;
    }
    // The new polygon adopts the computed kernel, so its first question needs no build; release()
    // keeps the unique_ptr from deleting it as well.
    return new KRPolygon(result.release());
}

KRPolygon* KRPolygon::GetIntersection(const QVector<const KRPolygon*>& polygons)
{
    return Accumulate(polygons,
                      [](const std::vector<const ExactPolygon*>& k) { return ExactPolygon::Intersection(k); });
}

KRPolygon* KRPolygon::GetUnion(const QVector<const KRPolygon*>& polygons)
{
    return Accumulate(polygons, [](const std::vector<const ExactPolygon*>& k) { return ExactPolygon::Union(k); });
}

bool KRPolygon::GetIntersectionArea(const KRPolygon* other, double& area) const
{
    // Zeroed first, so a caller that gets false for a polygon that is not simple does not read a
    // stale area.
    area = 0;
    const ExactPolygon* kernel = GetLEDAPolygon();
    const ExactPolygon* otherKernel = other->GetLEDAPolygon();
    if (!IsSimple() || !other->IsSimple())
        return false;
    area = ExactPolygon::Intersection(*kernel, *otherKernel)->Area();
    return true;
}

bool KRPolygon::Triangulate(QVector<KRPolygon*>& triangles) const { return TriangulatePolygon(this, triangles); }

bool KRPolygon::TriangulatePolygon(const KRPolygon* polygon, QVector<KRPolygon*>& triangles)
{
    std::vector<QPolygonF> found;
    if (!polygon->GetLEDAPolygon()->Triangulate(found)) {
        Kestrels::sSetKRError("Input polygon must be simple");
        return false;
    }
    // Each triangle goes through the single-ring constructor and so ends up counterclockwise. The
    // new polygons are added after whatever the caller's list already holds.
    for (const QPolygonF& triangle : found)
        triangles.append(new KRPolygon(QVector<QPointF>(triangle)));
    return true;
}

bool KRPolygon::Decompose(QVector<const KRPolygon*>& pieces) const { return DecomposePolygon(this, pieces); }

bool KRPolygon::DecomposePolygon(const KRPolygon* polygon, QVector<const KRPolygon*>& pieces)
{
    std::vector<std::unique_ptr<ExactPolygon>> found;
    // A result without pieces is treated as a failure, so a true return means at least one piece
    // was appended.
    if (!polygon->GetLEDAPolygon()->ConvexPieces(found) || found.empty()) {
        Kestrels::sSetKRError("Input polygon must be simple");
        return false;
    }
    for (auto& piece : found)
        pieces.append(new KRPolygon(piece.release()));
    return true;
}

QList<QPointF> KRPolygon::GetEdgeIntersections(const QPointF& a, const QPointF& b) const
{
    QList<QPointF> points;
    for (const QPointF& p : GetLEDAPolygon()->BoundaryIntersections(a, b))
        points.append(p);
    return points;
}

QVector<QPointF> KRPolygon::GetRandomPoints(const std::function<double()>& generator, int count) const
{
    QVector<QPointF> points;
    const ExactPolygon* kernel = GetLEDAPolygon();
    const Rect2D bounds = GetObjectBounds();
    const double w = bounds.xmax - bounds.xmin;
    const double h = bounds.ymax - bounds.ymin;
    const double area = GetArea();
    // Draws points over the whole box until one falls inside the target. The generator is scaled
    // straight to the box, so it has to give values from 0 to 1.
    auto draw = [&](const ExactPolygon& target, const Rect2D& box, QPointF& p) {
        for (long attempt = 0; attempt < kMaxDrawsPerPoint; ++attempt) {
            const double x = generator() * (box.xmax - box.xmin) + box.xmin;
            const double y = generator() * (box.ymax - box.ymin) + box.ymin;
            p = QPointF(x, y);
            if (IsFinite(p) && target.Contains(p))
                return true;
        }
        Kestrels::sSetKRError("Random point could not be placed");
        return false;
    };
    // The polygon's share of its box is the chance that one draw succeeds, so above 0.05 a point
    // takes fewer than 20 draws on average. Thinner shapes are cut into convex pieces, each
    // sampled in its own smaller box.
    if (area / (w * h) > 0.05) {
        for (int i = 0; i < count; ++i) {
            QPointF p;
            // One point that cannot be placed empties the whole result, so the caller gets either
            // count points or none.
            if (!draw(*kernel, bounds, p))
                return QVector<QPointF>();
            points.append(p);
        }
        return points;
    }
    std::unique_ptr<ExactPolygon> rounded = ExactPolygon::FromRings(kernel->Rings(), false);
    std::vector<std::unique_ptr<ExactPolygon>> pieces;
    if (!rounded || !rounded->ConvexPieces(pieces) || pieces.empty()) {
        Kestrels::sSetKRError("Polygon must be simple");
        return points;
    }
    std::vector<double> cumulative;
    double sum = 0;
    for (const auto& piece : pieces) {
        sum += piece->Area();
        // Running shares of the area, used to pick a piece in proportion to its size. Pieces of
        // area 1 and 3 give 0.25 and 1, so a draw of 0.6 passes the first and takes the second.
        cumulative.push_back(sum / area);
    }
    for (int i = 0; i < count; ++i) {
        const double r = generator();
        std::size_t k = 0;
        // The last piece is taken without comparing its share, so a final sum that rounding leaves
        // just below 1 cannot push the index past the end.
        while (k + 1 < pieces.size() && cumulative[k] < r)
            ++k;
        QPointF p;
        if (!draw(*pieces[k], pieces[k]->RingBounds(0), p))
            return QVector<QPointF>();
        points.append(p);
    }
    return points;
}

QPointF KRPolygon::GetRandomPoint(const std::function<double()>& generator) const
{
    const QVector<QPointF> points = GetRandomPoints(generator, 1);
    // Failure comes back as (0, 0), which may also be a genuine point; GetRandomPoints tells the
    // two apart by its empty list.
    return points.isEmpty() ? QPointF() : points.first();
}

// ---- distances ----

double KRPolygon::SqrDistance(const TreeObject* other) const
{
    const auto* object = dynamic_cast<const KRObject*>(other);
    VELT_ASSERT(object);
    return object->SqrPolygonDistance(*this);
}

double KRPolygon::SqrDistance(const QPointF& p) const
{
    const ExactPolygon* kernel = GetLEDAPolygon();
    const double d = kernel->SqrDistance(p);
    // The sign tells the side: a point the polygon contains gets a negative value.
    // KRObject::OverlapsCircle compares the value with r * r and so accepts a centre inside the
    // polygon whatever the radius.
    return kernel->Contains(p) ? -d : d;
}

double KRPolygon::SqrDistance(double x, double y) const { return SqrDistance(QPointF(x, y)); }

double KRPolygon::SqrDistance(const QPointF& a, const QPointF& b) const
{
    return SqrLineDistance(KRLine(QVector<QPointF> { a, b }));
}

double KRPolygon::SqrPointDistance(const KRPoint& point) const
{
    return SqrDistance(static_cast<const QPointF&>(point));
}

double KRPolygon::SqrLineDistance(const KRLine& line) const
{
    const ExactPolygon* kernel = GetLEDAPolygon();
    const double d = SegmentSetDistance(*line.GetLEDAEdges(), kernel->Edges());
    // Zero means that the line touches the boundary. Otherwise a connected part lies wholly on one
    // side of it, so its first vertex is enough to choose the sign: negative unless that vertex is
    // outside.
    if (d == 0)
        return 0;
    const QList<QVector<QPointF>> parts = line.GetVertices();
    if (parts.isEmpty() || parts.first().isEmpty() || !IsFinite(parts.first().first()))
        return d;
    return kernel->Outside(parts.first().first()) ? d : -d;
}

double KRPolygon::SqrPolygonDistance(const KRPolygon& polygon) const
{
    const ExactPolygon* kernel = GetLEDAPolygon();
    const ExactPolygon* other = polygon.GetLEDAPolygon();
    const double d = SegmentSetDistance(other->Edges(), kernel->Edges());
    if (d == 0)
        return 0;
    if (other->RingCount() == 0 || other->Ring(0).isEmpty())
        return d;
    // Negative when the other polygon lies inside this one. When the other surrounds this one its
    // first vertex is not inside, so the distance stays positive.
    return kernel->Inside(other->Ring(0).first()) ? -d : d;
}

// ---- predicates ----

bool KRPolygon::OverlapsRect(const Rect2D& box) const
{
    // Written as negated comparisons so that a box with a NaN side is turned away along with an
    // inverted one.
    if (!(box.xmin <= box.xmax) || !(box.ymin <= box.ymax))
        return false;
    const Rect2D bounds = GetObjectBounds();
    // A polygon without vertices has an empty box and overlaps nothing.
    if (!(bounds.xmin <= bounds.xmax))
        return false;
    // A box that covers the polygon's bounds covers the polygon, which settles the answer without
    // asking the kernel.
    if (box.xmax >= bounds.xmax && box.xmin <= bounds.xmin && box.ymax >= bounds.ymax && box.ymin <= bounds.ymin)
        return true;
    const ExactPolygon* kernel = GetLEDAPolygon();
    // A box of zero width or height is a segment or a point: it finds the polygons it touches.
    if (box.xmin == box.xmax || box.ymin == box.ymax)
        return kernel->Edges().IntersectsBox(box) || kernel->Contains(QPointF(box.xmin, box.ymin));
    // Only the part of the box over the polygon's bounds matters, which keeps it finite.
    const Rect2D clipped { std::max(box.xmin, bounds.xmin), std::min(box.xmax, bounds.xmax),
                           std::max(box.ymin, bounds.ymin), std::min(box.ymax, bounds.ymax) };
    // A box with an area that only touches the bounds is left with no width or height here and
    // does not overlap. For a polygon ending at x = 4, a box from 4 to 6 fails, while a box of
    // zero width at 4 was already answered above and may succeed.
    if (!(clipped.xmin < clipped.xmax) || !(clipped.ymin < clipped.ymax))
        return false;
    const KRPolygon boxPolygon(QVector<QPointF> { { clipped.xmin, clipped.ymin },
                                                  { clipped.xmax, clipped.ymin },
                                                  { clipped.xmax, clipped.ymax },
                                                  { clipped.xmin, clipped.ymax } });
    std::unique_ptr<KRPolygon> common(GetIntersection({ this, &boxPolygon }));
    if (!common) {
        Kestrels::sSetKRError("Overlap couldn't be calculated (non-simple polygon)");
        return false;
    }
    return common->GetArea() > 0;
}

bool KRPolygon::ContainedByCircle(double x, double y, double r) const
{
    const ExactSegments& edges = GetLEDAPolygon()->Edges();
    for (int i = 0; i < edges.Count(); ++i) {
        for (const QPointF& p : { edges.Start(i), edges.End(i) }) {
            // A circle is convex, so when both ends of an edge are within it the whole edge is. An
            // end exactly on the circle is accepted.
            if (r * r < (p.x() - x) * (p.x() - x) + (p.y() - y) * (p.y() - y))
                return false;
        }
    }
    return true;
}

bool KRPolygon::Overlaps(const KRObject& other) const { return other.OverlapsPolygon(*this); }

// Points on the boundary overlap the polygon, whereas ContainsPoint accepts only those strictly
// inside.
bool KRPolygon::OverlapsPoint(const QPointF& p) const { return !GetLEDAPolygon()->Outside(p); }

bool KRPolygon::OverlapsLine(const KRLine& line) const
{
    const ExactPolygon* kernel = GetLEDAPolygon();
    if (SegmentSetsMeet(*line.GetLEDAEdges(), kernel->Edges()))
        return true;
    // Without contact each part lies wholly inside or wholly outside, and different parts may
    // differ, so the first vertex of each one is tested.
    for (const QVector<QPointF>& part : line.GetVertices()) {
        if (!part.isEmpty() && IsFinite(part.first()) && !kernel->Outside(part.first()))
            return true;
    }
    return false;
}

bool KRPolygon::OverlapsPolygon(const KRPolygon& polygon, double* overlapArea) const
{
    if (overlapArea)
        *overlapArea = 0;
    const ExactPolygon* kernel = GetLEDAPolygon();
    const ExactPolygon* other = polygon.GetLEDAPolygon();
    // For simple polygons only shared area counts, so neighbours with just a common edge do not
    // overlap. For others, contact between the boundaries is enough, and overlapArea stays 0 even
    // when the answer is true.
    if (IsSimple() && polygon.IsSimple()) {
        const double area = ExactPolygon::Intersection(*kernel, *other)->Area();
        if (overlapArea)
            *overlapArea = area;
        return area > 0;
    }
    if (SegmentSetsMeet(kernel->Edges(), other->Edges()))
        return true;
    const ExactSegments& mine = kernel->Edges();
    const ExactSegments& theirs = other->Edges();
    // The boundaries do not meet, so the polygons are either apart or one lies within the other;
    // one vertex of each, tested against the other, covers both ways of nesting.
    return (!mine.IsEmpty() && other->Inside(mine.Start(0))) || (!theirs.IsEmpty() && kernel->Inside(theirs.Start(0)));
}

bool KRPolygon::Crosses(const KRObject& other) const { return other.CrossesPolygon(*this); }

bool KRPolygon::CrossesPoint(const QPointF& p) const { return GetLEDAPolygon()->OnBoundary(p); }

bool KRPolygon::CrossesLine(const KRLine& line) const
{
    const ExactPolygon* kernel = GetLEDAPolygon();
    // Only contact with the boundary counts: a line lying wholly inside overlaps the polygon but
    // does not cross it.
    return SegmentSetsMeet(*line.GetLEDAEdges(), kernel->Edges());
}

bool KRPolygon::CrossesPolygon(const KRPolygon& polygon) const
{
    const ExactPolygon* kernel = GetLEDAPolygon();
    return SegmentSetsMeet(polygon.GetLEDAPolygon()->Edges(), kernel->Edges());
}

bool KRPolygon::ContainedByPolygon(const KRPolygon& polygon) const { return polygon.ContainsPolygon(*this); }

bool KRPolygon::ContainsPoint(double x, double y) const { return ContainsPoint(QPointF(x, y)); }

bool KRPolygon::ContainsPoint(const QPointF& p) const { return GetLEDAPolygon()->Inside(p); }

bool KRPolygon::Contains(const KRObject& other) const { return other.ContainedByPolygon(*this); }

// Decided exactly: the other region less this one is empty.
bool KRPolygon::ContainsPolygon(const KRPolygon& polygon) const
{
    const ExactPolygon* kernel = GetLEDAPolygon();
    const ExactPolygon* other = polygon.GetLEDAPolygon();
    // False also stands for "cannot be decided" here; only the error that has been set
    // distinguishes it from a real answer.
    if (!IsSimple() || !polygon.IsSimple()) {
        Kestrels::sSetKRError("Polygons must be simple");
        return false;
    }
    // Shared boundary is allowed, so a polygon contains itself. ContainsLine is stricter and turns
    // down a line that touches the boundary.
    return ExactPolygon::Covers(*kernel, *other);
}

bool KRPolygon::ContainsLine(const KRLine& line) const
{
    const ExactPolygon* kernel = GetLEDAPolygon();
    if (SegmentSetsMeet(*line.GetLEDAEdges(), kernel->Edges()))
        return false;
    const QList<QVector<QPointF>> parts = line.GetVertices();
    if (parts.isEmpty() || parts.first().isEmpty() || !IsFinite(parts.first().first()))
        return false;
    return !kernel->Outside(parts.first().first());
}

bool KRPolygon::BordersPolygon(const KRPolygon& polygon, bool pointContact) const
{
    const ExactPolygon* kernel = GetLEDAPolygon();
    return SegmentSetsBorder(kernel->Edges(), polygon.GetLEDAPolygon()->Edges(), pointContact);
}

double KRPolygon::GetBorderEdges(const KRPolygon& polygon, QList<QLineF>* edges) const
{
    // The edges are copied because the other polygon's are appended to them, and the kernel's own
    // set must stay as it is.
    ExactSegments combined = GetLEDAPolygon()->Edges();
    combined.Append(polygon.GetLEDAPolygon()->Edges());
    std::vector<ExactPiece> pieces = CollinearOverlaps(combined);
    if (pieces.empty())
        return 0;
    // The key is the lower left corner of the piece's box, so it is the same whichever way the
    // piece runs.
    auto key = [](const ExactPiece& p) {
        return std::make_pair(std::min(p.line.x1(), p.line.x2()), std::min(p.line.y1(), p.line.y2()));
    };
    std::stable_sort(pieces.begin(), pieces.end(),
                     [&](const ExactPiece& a, const ExactPiece& b) { return key(a) < key(b); });
    // A piece found again (by another pair, in either direction) counts once.
    std::vector<ExactPiece> kept;
    for (const ExactPiece& piece : pieces) {
        // (0,0)-(1,0) and (1,0)-(0,0) share the key (0,0) and match with their ends swapped, so
        // the second is dropped and the border is 1 long, not 2.
        const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const ExactPiece& k) {
            return key(k) == key(piece)
                   && ((Same(k.line.p1(), piece.line.p1()) && Same(k.line.p2(), piece.line.p2()))
                       || (Same(k.line.p1(), piece.line.p2()) && Same(k.line.p2(), piece.line.p1())));
        });
        if (!repeated)
            kept.push_back(piece);
    }
    double length = 0;
    for (const ExactPiece& piece : kept) {
        if (edges)
            edges->append(piece.line);
        length += std::sqrt(piece.sqrLength);
    }
    return length;
}

// ---- projection ----

bool KRPolygon::TransformVertices(void* projection, const KRProjectionInfo& info, bool forward)
{
    QMutexLocker locker(&Lock());
    // The projection works on a copy, so a vertex that cannot be projected returns false with the
    // stored rings unchanged, never half converted.
    QList<QPolygonF> rings = mRings;
    for (QPolygonF& ring : rings) {
        for (QPointF& p : ring) {
            double x = p.x();
            double y = p.y();
            if (!Kestrels::ProjectPoint(projection, info, forward, x, y))
                return false;
            p = QPointF(x, y);
        }
    }
    mRings = rings;
    // The kernel was built from the coordinates before projection, so it has to go once the new
    // rings are in place.
    DiscardKernel();
    SetDirty(true);
    return true;
}
