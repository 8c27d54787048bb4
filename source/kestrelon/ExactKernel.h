#pragma once
// Exact rational geometry for lines, polygons and point sets. Coordinates come in as doubles, each
// represented exactly; answers go out as truth values or as exact values rounded to doubles. The
// kernel library behind it is seen only by the sources that implement this header.
//
// A region is the set of points around which the winding number of its rings is positive: rings
// running counter-clockwise bound the region, clockwise rings inside them are holes. Nothing here
// trips on self-crossing, zero-area or degenerate rings; the operations that need a simple polygon
// (set operations, triangulation, convex pieces) refuse anything else. A failure inside the kernel
// library is thrown as the int kExactKernelError.

#include "Rect2D.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QPolygonF>

#include <memory>
#include <vector>

// The error number thrown as an int exception when the kernel cannot complete an operation.
constexpr int kExactKernelError = 1;

// An ordered list of exact closed segments. The order only decides which of equal answers comes first.
class ExactSegments
{
public:
    ExactSegments();
    ExactSegments(const ExactSegments& other);
    ExactSegments& operator=(const ExactSegments& other);
    ~ExactSegments();

    // Appends the segment from a to b; both must be finite (see IsFinite).
    void Append(const QPointF& a, const QPointF& b);
    void Append(const ExactSegments& other);
    int Count() const;
    bool IsEmpty() const { return Count() == 0; }

    QPointF Start(int i) const;
    QPointF End(int i) const;
    // Exact squared length, rounded.
    double SqrLength(int i) const;

    // Smallest exact squared distance from p to a segment; positive infinity when there is none.
    double SqrDistance(const QPointF& p) const;
    // Some segment passes through p (exact).
    bool Contains(const QPointF& p) const;
    // Some segment meets the closed box; a box of zero width or height is a segment or a point.
    bool IntersectsBox(const Rect2D& box) const;
    // Sum of the square roots of the exact squared lengths.
    double Length() const;
    // Box of the end points; the empty box (infinite minima, negative infinite maxima) when empty.
    Rect2D Bounds() const;

    struct Impl;
    Impl& impl() { return *d; }
    const Impl& impl() const { return *d; }

private:
    std::unique_ptr<Impl> d;
};

// Smallest squared distance between a segment of a and a segment of b: 0 when some pair meets,
// positive infinity when either list is empty.
double SegmentSetDistance(const ExactSegments& a, const ExactSegments& b);
// A segment of a and a segment of b have a point in common.
bool SegmentSetsMeet(const ExactSegments& a, const ExactSegments& b);
// A segment of a and one of b meet and, unless pointContact, overlap along a piece of positive length.
bool SegmentSetsBorder(const ExactSegments& a, const ExactSegments& b, bool pointContact);

// The common piece of a pair of collinear segments, its ends in lexicographic order.
struct ExactPiece
{
    QLineF line;
    // Exact squared length, rounded.
    double sqrLength;
};

// The common piece of every pair of segments of the list that overlap along a positive length, pair
// by pair in list order.
std::vector<ExactPiece> CollinearOverlaps(const ExactSegments& segments);

// Where a point lies with respect to a region.
enum class ExactSide {
    Inside,     // strictly inside
    OnBoundary, // on an edge of some ring
    Outside     // strictly outside
};

// A region bounded by rings of exact vertices (a polygon with holes). Rings are closed implicitly.
class ExactPolygon
{
public:
    // The rings as given (or each reversed); no vertex is dropped or merged. Null when a coordinate
    // is not finite.
    static std::unique_ptr<ExactPolygon> FromRings(const QList<QPolygonF>& rings, bool reverseEach);
    ExactPolygon(const ExactPolygon& other);
    ExactPolygon& operator=(const ExactPolygon& other) = delete;
    ~ExactPolygon();

    int RingCount() const;
    // The ring's vertices rounded to doubles.
    QPolygonF Ring(int i) const;
    QList<QPolygonF> Rings() const;
    // Every ring edge in ring order, each ring closed back to its first vertex.
    const ExactSegments& Edges() const;

    ExactSide Locate(const QPointF& p) const;
    bool Inside(const QPointF& p) const { return Locate(p) == ExactSide::Inside; }
    bool OnBoundary(const QPointF& p) const { return Locate(p) == ExactSide::OnBoundary; }
    bool Outside(const QPointF& p) const { return Locate(p) == ExactSide::Outside; }
    // Inside or on the boundary.
    bool Contains(const QPointF& p) const { return Locate(p) != ExactSide::Outside; }
    // Exact squared distance from p to the boundary, rounded; positive infinity without edges.
    double SqrDistance(const QPointF& p) const;

    // Valid in the simple-features sense: every ring has at least three vertices and no zero-length
    // edge, the edges of a ring meet only where neighbours share a vertex, and two rings meet only at
    // single points where neither crosses the other. Rings of one polygon with holes may touch so
    // long as their contacts close no loop (which would cut its interior in two).
    bool IsSimple() const;
    // Exact signed area (counter-clockwise rings positive, clockwise negative), rounded.
    double Area() const;
    // The signed area of the region with its vertices rounded to doubles, computed in doubles.
    double FloatArea() const;
    // Box of one ring's vertices, and of all of them.
    Rect2D RingBounds(int i) const;
    Rect2D Bounds() const;

    // The points where the segment from a to b meets the boundary, in order from a, each once; the
    // end points of a common piece where the segment runs along an edge.
    std::vector<QPointF> BoundaryIntersections(const QPointF& a, const QPointF& b) const;

    // These rings followed by the reversed rings of holes, when that forms a simple region whose
    // rings nest with alternating orientation; null otherwise.
    std::unique_ptr<ExactPolygon> WithHoles(const ExactPolygon& holes) const;

    // Regularised set operations of simple regions; null when one is not simple or none is given.
    static std::unique_ptr<ExactPolygon> Intersection(const ExactPolygon& a, const ExactPolygon& b);
    static std::unique_ptr<ExactPolygon> Union(const ExactPolygon& a, const ExactPolygon& b);
    static std::unique_ptr<ExactPolygon> Intersection(const std::vector<const ExactPolygon*>& polygons);
    static std::unique_ptr<ExactPolygon> Union(const std::vector<const ExactPolygon*>& polygons);
    // Every point of b's region lies in a's region; false when either is not simple.
    static bool Covers(const ExactPolygon& a, const ExactPolygon& b);

    // Triangles (counter-clockwise, rounded to doubles) covering a simple region; false when not simple.
    bool Triangulate(std::vector<QPolygonF>& triangles) const;
    // Convex pieces covering a simple region, each a one-ring counter-clockwise polygon; false when
    // not simple.
    bool ConvexPieces(std::vector<std::unique_ptr<ExactPolygon>>& pieces) const;

    struct Impl;
    explicit ExactPolygon(std::unique_ptr<Impl> impl);
    const Impl& impl() const { return *d; }

private:
    std::unique_ptr<Impl> d;
};

// A set of exact locations: coincident points are one location.
class ExactPointSet
{
public:
    ExactPointSet();
    ~ExactPointSet();
    ExactPointSet(const ExactPointSet&) = delete;
    ExactPointSet& operator=(const ExactPointSet&) = delete;

    // False (and nothing stored) for a coordinate that is not finite.
    bool Insert(const QPointF& p);
    int Size() const;
    void Clear();
    // Every stored location inside or on the circle with the given centre through the given point.
    std::vector<QPointF> RangeSearch(const QPointF& centre, const QPointF& onCircle) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The largest coordinate magnitude the kernel takes: products of several coordinates must stay
// within the range of doubles for its fast filters, far beyond any map coordinate.
constexpr double kExactKernelMaxCoordinate = 1e150;

// Both coordinates are finite numbers the kernel can take.
inline bool IsFinite(const QPointF& p)
{
    return std::fabs(p.x()) <= kExactKernelMaxCoordinate && std::fabs(p.y()) <= kExactKernelMaxCoordinate;
}
