/*
 * Answers geometric questions about segment sets and polygons with exact tests on points made from
 * doubles, rounding when a result goes back to the caller. Pair tests take their candidates from a
 * search over double bounding boxes, and the exact segment tests near the top decide them. A
 * polygon keeps its rings and a flat edge list built from them in ring order; IsSimple relies on
 * that order and caches its verdict. WithHoles calls IsSimple before NestRings, because nesting
 * needs rings that do not cross.
 */
#include "ExactKernelTypes.h"

#include "DisjointSets.h"

#include <CGAL/box_intersection_d.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace exactkernel;

namespace {
const double kInfinity = std::numeric_limits<double>::infinity();

bool IsDegenerate(const Segment& s) { return s.source() == s.target(); }

// p lies on the closed segment.
bool SegmentHasPoint(const Segment& s, const Point& p)
{
    // With equal end points the collinear test below would hold for any p, so a segment of no
    // length is compared as a point.
    if (IsDegenerate(s))
        return s.source() == p;
    return CGAL::collinear(s.source(), s.target(), p)
           && CGAL::collinear_are_ordered_along_line(s.source(), p, s.target());
}

bool SegmentsMeet(const Segment& s, const Segment& t)
{
    // Segments of no length are settled as points first, so the library's intersection test
    // receives proper segments.
    if (IsDegenerate(s))
        return SegmentHasPoint(t, s.source());
    if (IsDegenerate(t))
        return SegmentHasPoint(s, t.source());
    return CGAL::do_intersect(s, t);
}

// The lexicographically smaller and larger end points.
std::pair<Point, Point> Ordered(const Segment& s)
{
    return CGAL::compare_xy(s.source(), s.target()) == CGAL::LARGER ? std::make_pair(s.target(), s.source())
                                                                    : std::make_pair(s.source(), s.target());
}

// Collinear with a common piece of positive length; the piece, ordered, in lo and hi.
bool SegmentsOverlap(const Segment& s, const Segment& t, Point* lo = nullptr, Point* hi = nullptr)
{
    if (IsDegenerate(s) || IsDegenerate(t))
        return false;
    if (!CGAL::collinear(s.source(), s.target(), t.source()) || !CGAL::collinear(s.source(), s.target(), t.target()))
        return false;
    const auto so = Ordered(s);
    const auto to = Ordered(t);
    // The common piece runs from the larger of the two lower ends to the smaller of the two upper
    // ends. For (0,0)-(4,0) and (6,0)-(2,0) that is (2,0) to (4,0).
    const Point& a = CGAL::compare_xy(so.first, to.first) == CGAL::LARGER ? so.first : to.first;
    const Point& b = CGAL::compare_xy(so.second, to.second) == CGAL::SMALLER ? so.second : to.second;
    // Equal ends mean the segments share one point, and a > b means there is a gap; neither is an
    // overlap. lo and hi are left untouched on a false return.
    if (CGAL::compare_xy(a, b) != CGAL::SMALLER)
        return false;
    if (lo)
        *lo = a;
    if (hi)
        *hi = b;
    return true;
}

// Exact squared distance from p to the closed segment.
FT SqrDistanceToSegment(const Point& p, const Segment& s)
{
    const Point& a = s.source();
    const Point& b = s.target();
    const FT dx = b.x() - a.x();
    const FT dy = b.y() - a.y();
    const FT wx = p.x() - a.x();
    const FT wy = p.y() - a.y();
    // t is the projection of p on the segment, scaled by its squared length dd: up to 0 the
    // nearest point is a, from dd on it is b. A segment of no length gives t = 0 and so never
    // reaches the division.
    const FT t = wx * dx + wy * dy;
    if (CGAL::sign(t) != CGAL::POSITIVE)
        return wx * wx + wy * wy;
    const FT dd = dx * dx + dy * dy;
    if (t >= dd)
        return CGAL::squared_distance(p, b);
    // Pythagoras without a root: for a = (0,0), b = (4,0), p = (1,3), t = 4 and dd = 16, so the
    // result is 10 - 16 / 16 = 9.
    return wx * wx + wy * wy - t * t / dd;
}

// The smallest of the four distances from an end point to the other segment. That is the distance
// only for segments that do not meet: two that cross in their interiors would get a positive
// value, so SegmentSetDistance tests for meeting first.
FT SqrDistanceBetween(const Segment& s, const Segment& t)
{
    FT best = SqrDistanceToSegment(t.source(), s);
    const FT d2 = SqrDistanceToSegment(t.target(), s);
    if (d2 < best)
        best = d2;
    const FT d3 = SqrDistanceToSegment(s.source(), t);
    if (d3 < best)
        best = d3;
    const FT d4 = SqrDistanceToSegment(s.target(), t);
    if (d4 < best)
        best = d4;
    return best;
}

using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 2, const Segment*, CGAL::Box_intersection_d::ID_EXPLICIT>;

// The boxes keep pointers into the given vector, which must therefore outlive them and not
// reallocate meanwhile. IsSimple and CollinearOverlaps also subtract the vector's data pointer to
// get an edge's index back.
std::vector<Box> MakeBoxes(const std::vector<Segment>& segments)
{
    std::vector<Box> boxes;
    boxes.reserve(segments.size());
    for (const Segment& s : segments)
        boxes.emplace_back(s.bbox(), &s);
    return boxes;
}

// Thrown from a pair callback to leave the box search at once, as the search offers no return
// value for stopping. The function that started the search catches it; it does not signal an
// error.
struct StopSearch
{
};

// Calls test on candidate pairs (one segment of a, one of b) whose boxes meet, until it returns true.
template <typename Test>
bool AnyPair(const std::vector<Segment>& a, const std::vector<Segment>& b, Test test)
{
    if (a.empty() || b.empty())
        return false;
    std::vector<Box> boxesA = MakeBoxes(a);
    std::vector<Box> boxesB = MakeBoxes(b);
    try {
        RunKernel([&] {
            // The double boxes enclose the exact segments, and boxes that merely touch are
            // reported too, so no meeting pair is missed; test has the final word.
            CGAL::box_intersection_d(boxesA.begin(), boxesA.end(), boxesB.begin(), boxesB.end(),
                                     [&](const Box& x, const Box& y) {
                if (test(*x.info(), *y.info()))
                    throw StopSearch();
            });
        });
    } catch (const StopSearch&) {
        return true;
    }
    return false;
}

// Gap between two boxes along one axis, or 0 when they overlap on it.
double Gap(double loA, double hiA, double loB, double hiB) { return std::max({ 0.0, loB - hiA, loA - hiB }); }

// Inverted infinite bounds, so that the first Widen sets all four sides. Left as it is for empty
// input, where xmin > xmax marks a rectangle holding nothing.
Rect2D EmptyRect() { return Rect2D { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL }; }

void Widen(Rect2D& r, const QPointF& p)
{
    r.xmin = std::min(r.xmin, p.x());
    r.xmax = std::max(r.xmax, p.x());
    r.ymin = std::min(r.ymin, p.y());
    r.ymax = std::max(r.ymax, p.y());
}

// The winding number of the ring around p; onBoundary is set when p lies on an edge.
int RingWinding(const RingPoints& ring, const Point& p, bool& onBoundary)
{
    int winding = 0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = ring[i];
        const Point& b = ring[(i + 1) % n];
        if (SegmentHasPoint(Segment(a, b), p)) {
            onBoundary = true;
            return 0;
        }
        // An edge counts upward when a is at or below p and b is strictly above, and downward the
        // other way round. This half-open rule counts a vertex level with p once where the ring
        // passes through that height, and not at all, or as +1 and -1, where it turns back.
        if (CGAL::compare_y(a, p) != CGAL::LARGER) {
            if (CGAL::compare_y(b, p) == CGAL::LARGER && CGAL::orientation(a, b, p) == CGAL::LEFT_TURN)
                ++winding;
        } else if (CGAL::compare_y(b, p) != CGAL::LARGER && CGAL::orientation(a, b, p) == CGAL::RIGHT_TURN) {
            --winding;
        }
    }
    return winding;
}

// The winding number of the ring around the other ring, probed at its first vertex off the ring
// (rings of a simple polygon may touch at vertices), else at the first edge midpoint off it; 0 when
// the other ring lies wholly on this one.
int RingWindingAway(const RingPoints& ring, const RingPoints& other)
{
    for (const Point& p : other) {
        bool onBoundary = false;
        const int winding = RingWinding(ring, p, onBoundary);
        if (!onBoundary)
            return winding;
    }
    // Reached when all the other ring's vertices lie on this one, as for a triangle whose corners
    // sit on the sides of a larger ring; its edge midpoints may still be off the boundary.
    for (std::size_t i = 0; i < other.size(); ++i) {
        bool onBoundary = false;
        const int winding = RingWinding(ring, CGAL::midpoint(other[i], other[(i + 1) % other.size()]), onBoundary);
        if (!onBoundary)
            return winding;
    }
    return 0;
}

// The vertices before and after p where the ring passes through it on its edge e.
std::pair<Point, Point> PassageAt(const RingPoints& ring, std::size_t e, const Point& p)
{
    const std::size_t n = ring.size();
    // At a vertex the neighbours come from two different edges. The indices wrap, so for e = 0 the
    // vertex before is the ring's last one.
    if (ring[e] == p)
        return { ring[(e + n - 1) % n], ring[(e + 1) % n] };
    if (ring[(e + 1) % n] == p)
        return { ring[e], ring[(e + 2) % n] };
    return { ring[e], ring[(e + 1) % n] };
}

// The ray from p through q lies strictly inside the counter-clockwise turn from the ray through
// `from` to the ray through `to`.
bool InTurn(const Point& p, const Point& from, const Point& to, const Point& q)
{
    switch (CGAL::orientation(p, from, to)) {
    case CGAL::LEFT_TURN:
        return CGAL::orientation(p, from, q) == CGAL::LEFT_TURN && CGAL::orientation(p, q, to) == CGAL::LEFT_TURN;
    case CGAL::RIGHT_TURN:
        // The complement of the closed turn from `to` back to `from`, which is less than half a circle.
        return !(CGAL::orientation(p, to, q) != CGAL::RIGHT_TURN && CGAL::orientation(p, q, from) != CGAL::RIGHT_TURN);
    // from, p and to are collinear here. Where the ring goes straight through p, the turn is the
    // half plane to the left of the ray through from.
    default: return CGAL::orientation(p, from, q) == CGAL::LEFT_TURN;
    }
}

// Two rings meet at p; they cross there when the second passes from one side of the first to the
// other. Directions along a common edge are left to the overlap test.
bool CrossAt(const Point& p, const std::pair<Point, Point>& first, const std::pair<Point, Point>& second)
{
    // The turn from the first ring's next vertex to its previous one is the side to its left. The
    // rings cross exactly when one neighbour of the second ring is in that turn and the other is
    // not; two neighbours on the same side mean a mere touch.
    return InTurn(p, first.second, first.first, second.first) != InTurn(p, first.second, first.first, second.second);
}

// The point where two segments that meet without a common piece touch at an end of one of them;
// false when they cross inside both.
bool EndContact(const Segment& s, const Segment& t, Point& contact)
{
    for (const Point& candidate : { s.source(), s.target() }) {
        if (SegmentHasPoint(t, candidate)) {
            contact = candidate;
            return true;
        }
    }
    for (const Point& candidate : { t.source(), t.target() }) {
        if (SegmentHasPoint(s, candidate)) {
            contact = candidate;
            return true;
        }
    }
    return false;
}

// A point where two rings of a polygon touch.
struct RingContact
{
    // The two rings are given by their indices in the polygon. One point can be recorded several
    // times, for instance when a vertex of one ring lies on another ring's edge and both edges at
    // that vertex report it.
    Point point;
    int ring;
    int other;
};

// The rings of one polygon with holes (a region's boundary and the holes directly inside it) must
// touch without closing a loop: a loop of touching rings cuts the interior in two.
bool InteriorConnected(const std::vector<RingPoints>& rings, std::vector<RingContact>& contacts)
{
    if (contacts.empty())
        return true;
    std::vector<int> parent, winding;
    NestRings(rings, parent, winding);
    // A hole lowers the winding number of the ring directly around it, whereas an island inside a
    // hole raises it and bounds another polygon.
    auto holeOf = [&](int hole, int ring) { return parent[hole] == ring && winding[hole] < winding[ring]; };
    // Contacts between rings of different polygons, such as two separate outer boundaries sharing
    // a corner, are left out, since they cannot cut one interior in two.
    auto onePolygon = [&](int a, int b) {
        return holeOf(a, b) || holeOf(b, a)
               || (parent[a] == parent[b] && parent[a] >= 0 && holeOf(a, parent[a]) && holeOf(b, parent[b]));
    };
    // Brings the records of one point next to each other, which the grouping below depends on.
    std::stable_sort(contacts.begin(), contacts.end(), [](const RingContact& x, const RingContact& y) {
        return CGAL::compare_xy(x.point, y.point) == CGAL::SMALLER;
    });
    // Rings and contact points are the nodes of a graph whose edges join each point to the rings
    // touching there; a second path between two nodes is a loop.
    const int n = static_cast<int>(rings.size());
    // Rings take the numbers 0 .. n - 1 and contact points n + the index of their first record, so
    // the two kinds of node cannot collide.
    DisjointSets joined(static_cast<std::size_t>(n) + contacts.size());
    for (std::size_t first = 0, next = 0; first < contacts.size(); first = next) {
        std::vector<int> touching;
        for (next = first; next < contacts.size() && contacts[next].point == contacts[first].point; ++next) {
            if (!onePolygon(contacts[next].ring, contacts[next].other))
                continue;
            touching.push_back(contacts[next].ring);
            touching.push_back(contacts[next].other);
        }
        std::sort(touching.begin(), touching.end());
        // A ring recorded twice at one point must be joined to it once; a second join would look
        // like a loop.
        touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
        const int node = n + static_cast<int>(first);
        for (int ring : touching) {
            // The ring already reaches this point by another way. Take an outer ring 0 touched by
            // holes 1 and 2, which also touch each other, with one record per point and thus nodes
            // 3, 4 and 5: after two points all three rings are in one set, the third point takes
            // in one hole, and the other hole is then found in the same set. A single hole
            // touching the outer ring at two points ends here as well.
            if (joined.Find(ring) == joined.Find(node))
                return false;
            joined.Join(ring, node);
        }
    }
    return true;
}

} // namespace

namespace exactkernel {
// The shoelace sum over exact coordinates, with no rounding, so its sign reliably gives the
// orientation: positive for counter-clockwise, 2 for such a unit square, 0 for fewer than three
// vertices.
Rational TwiceRingArea(const RingPoints& ring)
{
    Rational sum = 0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = CGAL::exact(ring[i]);
        const auto& q = CGAL::exact(ring[(i + 1) % n]);
        sum += p.x() * q.y() - q.x() * p.y();
    }
    return sum;
}

// A ring of n vertices yields n edges, edge k starting at vertex k and the last one closing the
// ring. IsSimple turns an edge index back into ring and vertex by this order.
void AppendRingEdges(const std::vector<RingPoints>& rings, std::vector<Segment>& edges)
{
    for (const RingPoints& ring : rings) {
        const std::size_t n = ring.size();
        for (std::size_t i = 0; i < n; ++i)
            edges.emplace_back(ring[i], ring[(i + 1) % n]);
    }
}

ExactSide LocateInRings(const std::vector<RingPoints>& rings, const Point& p)
{
    int winding = 0;
    for (const RingPoints& ring : rings) {
        bool onBoundary = false;
        // Windings add up over the rings: inside a clockwise hole of a counter-clockwise boundary
        // the sum is 1 - 1 = 0, hence outside. A negative sum is outside too.
        winding += RingWinding(ring, p, onBoundary);
        if (onBoundary)
            return ExactSide::OnBoundary;
    }
    return winding > 0 ? ExactSide::Inside : ExactSide::Outside;
}

// Finds for each ring the smallest ring around it (-1 for none) and the winding number just inside
// it. The rings must not cross: only then do the parents form no cycle, and the walk up the chain
// ends. Both callers in this code establish that beforehand.
void NestRings(const std::vector<RingPoints>& rings, std::vector<int>& parent, std::vector<int>& winding)
{
    const int n = static_cast<int>(rings.size());
    std::vector<Rational> size(n);
    std::vector<int> sense(n);
    for (int i = 0; i < n; ++i) {
        const Rational a = TwiceRingArea(rings[i]);
        sense[i] = a < 0 ? -1 : 1;
        size[i] = a < 0 ? Rational(-a) : a;
    }
    parent.assign(n, -1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j || rings[i].empty())
                continue;
            // Zero means ring j does not enclose ring i, or that ring i lies wholly on it; either
            // way j is no candidate for its parent.
            if (RingWindingAway(rings[j], rings[i]) == 0)
                continue;
            if (parent[i] < 0 || size[j] < size[parent[i]])
                parent[i] = j;
        }
    }
    winding.assign(n, 0);
    std::vector<bool> done(n, false);
    for (int i = 0; i < n; ++i) {
        std::vector<int> chain;
        for (int k = i; k >= 0 && !done[k]; k = parent[k])
            chain.push_back(k);
        // The chain was gathered from the inside out and is worked off from the outermost ring, so
        // a parent's winding is known before its child needs it. A counter-clockwise boundary, a
        // clockwise hole and a counter-clockwise island get 1, 0 and 1.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int k = *it;
            winding[k] = (parent[k] >= 0 ? winding[parent[k]] : 0) + sense[k];
            done[k] = true;
        }
    }
}
} // namespace exactkernel

// ---- ExactSegments ----

ExactSegments::ExactSegments() : d(std::make_unique<Impl>()) {}

ExactSegments::ExactSegments(const ExactSegments& other) : d(std::make_unique<Impl>(*other.d)) {}

ExactSegments& ExactSegments::operator=(const ExactSegments& other)
{
    *d = *other.d;
    return *this;
}

ExactSegments::~ExactSegments() = default;

void ExactSegments::Append(const QPointF& a, const QPointF& b)
{
    // Infinities and NaN have no exact counterpart, so they are refused before a point is made
    // from them.
    if (!IsFinite(a) || !IsFinite(b))
        throw kExactKernelError;
    d->segments.emplace_back(MakePoint(a), MakePoint(b));
}

void ExactSegments::Append(const ExactSegments& other)
{
    d->segments.insert(d->segments.end(), other.d->segments.begin(), other.d->segments.end());
}

int ExactSegments::Count() const { return static_cast<int>(d->segments.size()); }

// An index out of range throws, since at() checks it; End and SqrLength behave alike.
QPointF ExactSegments::Start(int i) const { return ToQPointF(d->segments.at(i).source()); }

QPointF ExactSegments::End(int i) const { return ToQPointF(d->segments.at(i).target()); }

double ExactSegments::SqrLength(int i) const { return ToDouble(d->segments.at(i).squared_length()); }

double ExactSegments::SqrDistance(const QPointF& p) const
{
    // An empty set or a point that is not finite is infinitely far away, so callers looking for a
    // minimum need no special case.
    if (d->segments.empty() || !IsFinite(p))
        return kInfinity;
    const Point q = MakePoint(p);
    FT best = SqrDistanceToSegment(q, d->segments.front());
    for (std::size_t i = 1; i < d->segments.size(); ++i) {
        FT candidate = SqrDistanceToSegment(q, d->segments[i]);
        // Candidates are compared exactly and only the winner is rounded, so near ties are decided
        // correctly.
        if (candidate < best)
            best = candidate;
    }
    return ToDouble(best);
}

bool ExactSegments::Contains(const QPointF& p) const
{
    if (!IsFinite(p))
        return false;
    const Point q = MakePoint(p);
    for (const Segment& s : d->segments) {
        if (SegmentHasPoint(s, q))
            return true;
    }
    return false;
}

bool ExactSegments::IntersectsBox(const Rect2D& query) const
{
    // Only the part of the box over the segments matters, which keeps it finite.
    const Rect2D bounds = Bounds();
    // An open-ended query becomes finite: segments spanning x from 0 to 10 and a query from minus
    // infinity to 4 leave 0 to 4. With no segments the inverted bounds make the box empty.
    const Rect2D box { std::max(query.xmin, bounds.xmin), std::min(query.xmax, bounds.xmax),
                       std::max(query.ymin, bounds.ymin), std::min(query.ymax, bounds.ymax) };
    // Written as negated comparisons so that a NaN in the query also ends here with false.
    if (!(box.xmin <= box.xmax) || !(box.ymin <= box.ymax))
        return false;
    const Point lo(box.xmin, box.ymin);
    const Point hi(box.xmax, box.ymax);
    const Point c1(box.xmin, box.ymax);
    const Point c2(box.xmax, box.ymin);
    for (const Segment& s : d->segments) {
        // One end point is enough: if the source is outside and the segment still reaches the box,
        // it has to meet a side.
        const Point& p = s.source();
        if (CGAL::compare_x(lo, p) != CGAL::LARGER && CGAL::compare_x(p, hi) != CGAL::LARGER
            && CGAL::compare_y(lo, p) != CGAL::LARGER && CGAL::compare_y(p, hi) != CGAL::LARGER)
            return true;
        // Otherwise the segment enters the box through one of its sides.
        if (SegmentsMeet(s, Segment(lo, c1)) || SegmentsMeet(s, Segment(c1, hi)) || SegmentsMeet(s, Segment(hi, c2))
            || SegmentsMeet(s, Segment(c2, lo)))
            return true;
    }
    return false;
}

// Rounds segment by segment, and a stretch covered by two segments counts twice.
double ExactSegments::Length() const
{
    double sum = 0;
    for (const Segment& s : d->segments)
        sum += std::sqrt(ToDouble(s.squared_length()));
    return sum;
}

Rect2D ExactSegments::Bounds() const
{
    Rect2D r = EmptyRect();
    for (const Segment& s : d->segments) {
        Widen(r, ToQPointF(s.source()));
        Widen(r, ToQPointF(s.target()));
    }
    return r;
}

// ---- segment-set tests ----

double SegmentSetDistance(const ExactSegments& a, const ExactSegments& b)
{
    const auto& sa = a.impl().segments;
    const auto& sb = b.impl().segments;
    if (sa.empty() || sb.empty())
        return kInfinity;
    std::vector<CGAL::Bbox_2> boxesB;
    boxesB.reserve(sb.size());
    for (const Segment& t : sb)
        boxesB.push_back(t.bbox());
    bool haveBest = false;
    FT best;
    double bestUpper = kInfinity;
    for (const Segment& s : sa) {
        const CGAL::Bbox_2 bs = s.bbox();
        for (std::size_t j = 0; j < sb.size(); ++j) {
            const CGAL::Bbox_2& bt = boxesB[j];
            // Along each axis the gap is 0 when the boxes overlap; spans 0 to 2 and 5 to 7 are 3
            // apart.
            const double gx = Gap(bs.xmin(), bs.xmax(), bt.xmin(), bt.xmax());
            const double gy = Gap(bs.ymin(), bs.ymax(), bt.ymin(), bt.ymax());
            // A pair whose boxes are farther apart than the best distance cannot improve on it; the
            // margin covers the rounding of the gap.
            if (haveBest && (gx * gx + gy * gy) * (1 - 1e-9) > bestUpper)
                continue;
            const Segment& t = sb[j];
            if (SegmentsMeet(s, t))
                return 0.0;
            FT candidate = SqrDistanceBetween(s, t);
            if (!haveBest || candidate < best) {
                best = candidate;
                haveBest = true;
                // The upper end of the interval known to contain the exact value. Skipping against
                // it, rather than against a rounded best, cannot drop a pair that would have been
                // closer.
                bestUpper = best.approx().sup();
            }
        }
    }
    // This is the squared distance, as with SqrDistance; no root is taken.
    return ToDouble(best);
}

bool SegmentSetsMeet(const ExactSegments& a, const ExactSegments& b)
{
    return AnyPair(a.impl().segments, b.impl().segments,
                   [](const Segment& s, const Segment& t) { return SegmentsMeet(s, t); });
}

bool SegmentSetsBorder(const ExactSegments& a, const ExactSegments& b, bool pointContact)
{
    return AnyPair(a.impl().segments, b.impl().segments, [pointContact](const Segment& s, const Segment& t) {
        // Segments of no length never make a border, not even with pointContact set, whereas
        // SegmentSetsMeet counts them.
        if (IsDegenerate(s) || IsDegenerate(t))
            return false;
        if (!SegmentsMeet(s, t))
            return false;
        return pointContact || SegmentsOverlap(s, t);
    });
}

std::vector<ExactPiece> CollinearOverlaps(const ExactSegments& segments)
{
    const auto& list = segments.impl().segments;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::vector<Box> boxes = MakeBoxes(list);
    RunKernel([&] {
        CGAL::box_self_intersection_d(boxes.begin(), boxes.end(), [&](const Box& x, const Box& y) {
            if (SegmentsOverlap(*x.info(), *y.info())) {
                const std::size_t i = static_cast<std::size_t>(x.info() - list.data());
                const std::size_t j = static_cast<std::size_t>(y.info() - list.data());
                // The box search may report pairs in any order and either way round. Storing the
                // smaller index first and sorting afterwards makes the result follow the order of
                // the segments.
                pairs.emplace_back(std::min(i, j), std::max(i, j));
            }
        });
    });
    std::sort(pairs.begin(), pairs.end());
    std::vector<ExactPiece> pieces;
    pieces.reserve(pairs.size());
    for (const auto& pair : pairs) {
        Point lo, hi;
        // This repeats the test for a pair already known to overlap, this time to obtain the ends
        // of the common piece.
        SegmentsOverlap(list[pair.first], list[pair.second], &lo, &hi);
        // The squared length is taken from the exact ends and not from the rounded line, so the
        // two may differ slightly.
        pieces.push_back(ExactPiece { QLineF(ToQPointF(lo), ToQPointF(hi)), ToDouble(CGAL::squared_distance(lo, hi)) });
    }
    return pieces;
}

// ---- ExactPolygon ----

void ExactPolygon::Impl::BuildEdges()
{
    // The edges are derived from the rings, so this has to run again whenever the rings are
    // replaced; the constructor taking an Impl does it once.
    auto& segments = edges.impl().segments;
    segments.clear();
    AppendRingEdges(rings, segments);
}

ExactPolygon::ExactPolygon(std::unique_ptr<Impl> impl) : d(std::move(impl)) { d->BuildEdges(); }

ExactPolygon::ExactPolygon(const ExactPolygon& other) : d(std::make_unique<Impl>())
{
    // Copied member by member, with the edges taken over instead of rebuilt and a verdict IsSimple
    // has already cached kept.
    d->rings = other.d->rings;
    d->edges = other.d->edges;
    d->ringsTouch = other.d->ringsTouch.load();
    d->simple = other.d->simple.load();
}

ExactPolygon::~ExactPolygon() = default;

// One point that is not finite makes the whole result null. Rings are expected without a repeated
// closing point: the edge back to the start is implied, and a repeated point would become an edge
// of no length, which IsSimple rejects. reverseEach flips the orientation and with it the sign of
// the area.
std::unique_ptr<ExactPolygon> ExactPolygon::FromRings(const QList<QPolygonF>& rings, bool reverseEach)
{
    auto impl = std::make_unique<Impl>();
    impl->rings.reserve(rings.size());
    for (const QPolygonF& ring : rings) {
        RingPoints exact;
        exact.reserve(ring.size());
        for (const QPointF& p : ring) {
            if (!IsFinite(p))
                return nullptr;
            exact.push_back(MakePoint(p));
        }
        if (reverseEach)
            std::reverse(exact.begin(), exact.end());
        impl->rings.push_back(std::move(exact));
    }
    return std::make_unique<ExactPolygon>(std::move(impl));
}

int ExactPolygon::RingCount() const { return static_cast<int>(d->rings.size()); }

QPolygonF ExactPolygon::Ring(int i) const
{
    QPolygonF ring;
    const auto& exact = d->rings.at(i);
    ring.reserve(static_cast<int>(exact.size()));
    for (const Point& p : exact)
        ring.append(ToQPointF(p));
    return ring;
}

QList<QPolygonF> ExactPolygon::Rings() const
{
    QList<QPolygonF> rings;
    for (int i = 0; i < RingCount(); ++i)
        rings.append(Ring(i));
    return rings;
}

const ExactSegments& ExactPolygon::Edges() const { return d->edges; }

ExactSide ExactPolygon::Locate(const QPointF& p) const
{
    if (!IsFinite(p))
        return ExactSide::Outside;
    return LocateInRings(d->rings, MakePoint(p));
}

double ExactPolygon::SqrDistance(const QPointF& p) const { return d->edges.SqrDistance(p); }

bool ExactPolygon::IsSimple() const
{
    // A negative value means not yet computed, 0 simple and 1 not simple.
    const int known = d->simple.load();
    if (known >= 0)
        return known == 0;
    bool simple = true;
    for (const auto& ring : d->rings) {
        if (ring.size() < 3)
            simple = false;
    }
    const auto& edges = d->edges.impl().segments;
    for (const Segment& e : edges) {
        if (IsDegenerate(e))
            simple = false;
    }
    std::vector<RingContact> contacts;
    if (simple) {
        // Where each edge sits: its ring, its ring's first edge and its ring's size.
        std::vector<int> ringOf(edges.size());
        std::vector<std::size_t> first(edges.size());
        std::vector<std::size_t> size(edges.size());
        std::size_t index = 0;
        // Runs through the rings in the order AppendRingEdges used, so index matches the position
        // in edges. For rings of 4 and 3 vertices, edge 5 gets ring 1, first edge 4 and size 3.
        for (std::size_t r = 0; r < d->rings.size(); ++r) {
            const auto& ring = d->rings[r];
            for (std::size_t k = 0; k < ring.size(); ++k, ++index) {
                ringOf[index] = static_cast<int>(r);
                first[index] = index - k;
                size[index] = ring.size();
            }
        }
        std::vector<Box> boxes = MakeBoxes(edges);
        try {
            RunKernel([&] {
                CGAL::box_self_intersection_d(boxes.begin(), boxes.end(), [&](const Box& x, const Box& y) {
                    const std::size_t i = static_cast<std::size_t>(x.info() - edges.data());
                    const std::size_t j = static_cast<std::size_t>(y.info() - edges.data());
                    const Segment& s = edges[i];
                    const Segment& t = edges[j];
                    if (!SegmentsMeet(s, t))
                        return;
                    // This comes before the neighbour test, because two neighbouring edges that
                    // fold back on each other also share a vertex.
                    if (SegmentsOverlap(s, t))
                        throw StopSearch();
                    if (ringOf[i] == ringOf[j]) {
                        // Within a ring only neighbouring edges meet, at their common vertex.
                        const bool neighbours = (i - first[i] + 1) % size[i] == j - first[j]
                                                || (j - first[j] + 1) % size[j] == i - first[i];
                        if (!neighbours)
                            throw StopSearch();
                        return;
                    }
                    // Rings may touch at single points but not cross.
                    Point p;
                    // Overlaps are excluded by now, so two edges without an end point at the
                    // contact cross in their interiors.
                    if (!EndContact(s, t, p))
                        throw StopSearch();
                    const auto& a = d->rings[ringOf[i]];
                    const auto& b = d->rings[ringOf[j]];
                    // A contact at a vertex cannot be judged from the two edges alone; the path of
                    // each whole ring through p decides between touching and crossing.
                    if (CrossAt(p, PassageAt(a, i - first[i], p), PassageAt(b, j - first[j], p)))
                        throw StopSearch();
                    contacts.push_back(RingContact { p, ringOf[i], ringOf[j] });
                });
            });
        } catch (const StopSearch&) {
            simple = false;
        }
    }
    // Runs only once crossings are ruled out, as NestRings inside it requires.
    if (simple)
        simple = RunKernel([&] { return InteriorConnected(d->rings, contacts); });
    // Set before simple, so that a thread finding the verdict cached also finds this flag up to
    // date.
    d->ringsTouch = !contacts.empty();
    d->simple = simple ? 0 : 1;
    return simple;
}

double ExactPolygon::Area() const
{
    // The sum is signed and exact until the last conversion, so clockwise holes subtract
    // themselves: a square of side 4 with a hole of side 2 gives (32 - 8) / 2 = 12.
    Rational sum = 0;
    for (const auto& ring : d->rings)
        sum += TwiceRingArea(ring);
    return CGAL::to_double(sum / 2);
}

double ExactPolygon::FloatArea() const
{
    if (RingCount() == 0)
        return 0;
    // Relative to one vertex: far from the origin (degrees near 71 W, 42 N) the products of plain
    // coordinates would cancel away most digits of a small area; the differences are exact.
    const QPointF origin = Ring(0).value(0);
    double area = 0;
    for (int r = 0; r < RingCount(); ++r) {
        const QPolygonF ring = Ring(r);
        const int n = ring.size();
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const QPointF p = ring[i] - origin;
            const QPointF q = ring[(i + 1) % n] - origin;
            sum += p.x() * q.y() - q.x() * p.y();
        }
        area += sum / 2;
    }
    return area;
}

Rect2D ExactPolygon::RingBounds(int i) const
{
    Rect2D r = EmptyRect();
    for (const Point& p : d->rings.at(i))
        Widen(r, ToQPointF(p));
    return r;
}

Rect2D ExactPolygon::Bounds() const
{
    Rect2D r = EmptyRect();
    for (int i = 0; i < RingCount(); ++i) {
        const Rect2D b = RingBounds(i);
        r.xmin = std::min(r.xmin, b.xmin);
        r.xmax = std::max(r.xmax, b.xmax);
        r.ymin = std::min(r.ymin, b.ymin);
        r.ymax = std::max(r.ymax, b.ymax);
    }
    return r;
}

// Returns the points where the segment from a to b meets the boundary, ordered by distance from a
// and without repeats. Where it runs along an edge, the two ends of the common stretch stand for
// it.
std::vector<QPointF> ExactPolygon::BoundaryIntersections(const QPointF& a, const QPointF& b) const
{
    if (!IsFinite(a) || !IsFinite(b))
        throw kExactKernelError;
    const Point pa = MakePoint(a);
    const Segment query(pa, MakePoint(b));
    std::vector<Point> found;
    RunKernel([&] {
        for (const Segment& e : d->edges.impl().segments) {
            if (!SegmentsMeet(query, e))
                continue;
            Point lo, hi;
            if (SegmentsOverlap(query, e, &lo, &hi)) {
                found.push_back(lo);
                // The remaining pairs meet in a single point. If one of the two has no length,
                // that point is known, and the library's construction is left to proper segments.
                found.push_back(hi);
            } else if (IsDegenerate(query)) {
                found.push_back(pa);
            } else if (IsDegenerate(e)) {
                found.push_back(e.source());
            } else {
                const auto result = CGAL::intersection(query, e);
                if (const Point* p = result ? boost::get<Point>(&*result) : nullptr)
                    found.push_back(*p);
                else if (const Segment* s = result ? boost::get<Segment>(&*result) : nullptr) {
                    found.push_back(s->source());
                    found.push_back(s->target());
                }
            }
        }
    });
    // All points lie on one segment starting at pa, so equal distance means the same point.
    // Sorting therefore puts repeats side by side for unique, such as a vertex found through both
    // of its edges.
    std::stable_sort(found.begin(), found.end(), [&](const Point& p, const Point& q) {
        return CGAL::compare_distance_to_point(pa, p, q) == CGAL::SMALLER;
    });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<QPointF> points;
    points.reserve(found.size());
    for (const Point& p : found)
        points.push_back(ToQPointF(p));
    return points;
}

std::unique_ptr<ExactPolygon> ExactPolygon::WithHoles(const ExactPolygon& holes) const
{
    auto impl = std::make_unique<Impl>();
    impl->rings = d->rings;
    // Reading the hole rings backwards flips their orientation: a counter-clockwise boundary in
    // holes becomes a clockwise hole here, and a hole in holes becomes an island.
    for (const auto& ring : holes.d->rings)
        impl->rings.emplace_back(ring.rbegin(), ring.rend());
    auto result = std::make_unique<ExactPolygon>(std::move(impl));
    // Null if a hole crosses or runs along a boundary, or if touching rings cut the interior. This
    // must precede NestRings, which needs rings that do not cross.
    if (!result->IsSimple())
        return nullptr;
    std::vector<int> parent, winding;
    NestRings(result->d->rings, parent, winding);
    for (std::size_t i = 0; i < winding.size(); ++i) {
        // Outer boundaries wind once, the holes inside them bring it back to zero.
        if (winding[i] != 0 && winding[i] != 1)
            return nullptr;
        const bool counterClockwise = TwiceRingArea(result->d->rings[i]) > 0;
        // Winding 1 must belong to a counter-clockwise ring and winding 0 to a clockwise one, so
        // the result has properly alternating boundaries and holes.
        if (counterClockwise != (winding[i] == 1))
            return nullptr;
    }
    return result;
}
