// Set operations of exact regions, on the kernel library's polygon sets.
#include "ExactKernelTypes.h"

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Polygon_set_2.h>

using namespace exactkernel;

namespace {
using Polygon = CGAL::Polygon_2<Kernel>;
using PolygonWithHoles = CGAL::Polygon_with_holes_2<Kernel>;
using PolygonSet = CGAL::Polygon_set_2<Kernel>;

// The reversal goes by the sign of the exact area, so callers may pass a ring running either way.
// The polygon set needs counter-clockwise outer boundaries and clockwise holes.
Polygon Oriented(const RingPoints& ring, bool counterClockwise)
{
    Polygon polygon(ring.begin(), ring.end());
    if ((TwiceRingArea(ring) > 0) != counterClockwise)
        polygon.reverse_orientation();
    return polygon;
}

// The region of a simple ring set: the points whose innermost enclosing ring has a positive
// winding number inside it, as disjoint polygons with holes.
PolygonSet ToSet(const ExactPolygon::Impl& p)
{
    std::vector<int> parent, winding;
    NestRings(p.rings, parent, winding);
    PolygonSet set;
    for (std::size_t i = 0; i < p.rings.size(); ++i) {
        // A ring with winding 0 inside bounds no region of its own; it enters as a hole when its
        // parent's turn comes. An island in that hole has winding 1 and becomes a separate
        // polygon.
        if (winding[i] <= 0)
            continue;
        std::vector<std::size_t> holes;
        for (std::size_t j = 0; j < p.rings.size(); ++j) {
            // Direct children are cut out whichever way they run. A counter-clockwise child with
            // winding 2 is cut here but joined back on its own turn, so the region stays whole.
            if (parent[j] == static_cast<int>(i))
                holes.push_back(j);
        }
        if (p.ringsTouch) {
            // A polygon with holes must not touch itself, so touching holes are cut out one by one.
            PolygonSet piece(Oriented(p.rings[i], true));
            // Cut out as a region in its own right, the hole has to run counter-clockwise here,
            // unlike the clockwise hole boundaries below.
            for (std::size_t j : holes)
                piece.difference(Oriented(p.rings[j], true));
            set.join(piece);
            continue;
        }
        std::vector<Polygon> boundaries;
        for (std::size_t j : holes)
            boundaries.push_back(Oriented(p.rings[j], false));
        set.join(PolygonWithHoles(Oriented(p.rings[i], true), boundaries.begin(), boundaries.end()));
    }
    return set;
}

std::unique_ptr<ExactPolygon> FromSet(const PolygonSet& set)
{
    std::vector<PolygonWithHoles> pieces;
    set.polygons_with_holes(std::back_inserter(pieces));
    auto impl = std::make_unique<ExactPolygon::Impl>();
    for (const PolygonWithHoles& piece : pieces) {
        // An unbounded piece has no outer boundary, so just its holes are written. The set's own
        // orientations, outer counter-clockwise and holes clockwise, already match the ring
        // convention.
        if (!piece.is_unbounded())
            impl->rings.emplace_back(piece.outer_boundary().vertices_begin(), piece.outer_boundary().vertices_end());
        for (auto hole = piece.holes_begin(); hole != piece.holes_end(); ++hole)
            impl->rings.emplace_back(hole->vertices_begin(), hole->vertices_end());
    }
    return std::make_unique<ExactPolygon>(std::move(impl));
}

// Folds the operation over the list from the left, changing result in place. The pointers must not
// be null. A single polygon skips the loop but still passes through the set and back.
template <typename Operation>
std::unique_ptr<ExactPolygon> Combine(const std::vector<const ExactPolygon*>& polygons, Operation operation)
{
    if (polygons.empty())
        return nullptr;
    for (const ExactPolygon* p : polygons) {
        if (!p->IsSimple())
            return nullptr;
    }
    return RunKernel([&] {
        PolygonSet result = ToSet(polygons.front()->impl());
        for (std::size_t i = 1; i < polygons.size(); ++i)
            operation(result, ToSet(polygons[i]->impl()));
        return FromSet(result);
    });
}

void Intersect(PolygonSet& x, const PolygonSet& y) { x.intersection(y); }

void Join(PolygonSet& x, const PolygonSet& y) { x.join(y); }
} // namespace

std::unique_ptr<ExactPolygon> ExactPolygon::Intersection(const ExactPolygon& a, const ExactPolygon& b)
{
    return Combine({ &a, &b }, Intersect);
}

std::unique_ptr<ExactPolygon> ExactPolygon::Union(const ExactPolygon& a, const ExactPolygon& b)
{
    return Combine({ &a, &b }, Join);
}

std::unique_ptr<ExactPolygon> ExactPolygon::Intersection(const std::vector<const ExactPolygon*>& polygons)
{
    return Combine(polygons, Intersect);
}

std::unique_ptr<ExactPolygon> ExactPolygon::Union(const std::vector<const ExactPolygon*>& polygons)
{
    return Combine(polygons, Join);
}

bool ExactPolygon::Covers(const ExactPolygon& a, const ExactPolygon& b)
{
    if (!a.IsSimple() || !b.IsSimple())
        return false;
    // Covered means that b minus a leaves nothing. With a spanning 0 to 4 and b 3 to 5 along x,
    // the strip from 4 to 5 remains and the answer is false. An empty b is covered.
    return RunKernel([&] {
        PolygonSet outside = ToSet(b.impl());
        outside.difference(ToSet(a.impl()));
        return outside.is_empty();
    });
}
