// Triangles and convex pieces of exact regions, and the exact point set, on the kernel library's
// triangulations.
#include "ExactKernelTypes.h"

#include "DisjointSets.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/box_intersection_d.h>
#include <CGAL/Point_set_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <queue>

using namespace exactkernel;

namespace {
// The winding number means something only once known is set; until then 0 is just the starting
// value.
struct FaceInfo
{
    int winding = 0;
    bool known = false;
};

using VertexBase = CGAL::Triangulation_vertex_base_2<Kernel>;
using FaceBaseInfo = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceBaseInfo>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Triangulation = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::No_constraint_intersection_tag>;
using Vertex = Triangulation::Vertex_handle;
using Face = Triangulation::Face_handle;

using EdgeBox =
    CGAL::Box_intersection_d::Box_with_info_d<double, 2, std::size_t, CGAL::Box_intersection_d::ID_EXPLICIT>;

// The ring edges as directed pieces, each edge cut at the vertices that lie inside it: rings of a
// simple region may touch, a vertex of one on an edge of another.
std::vector<std::vector<std::pair<Point, Point>>> RingPieces(const std::vector<RingPoints>& rings)
{
    std::vector<Segment> edges;
    AppendRingEdges(rings, edges);
    std::vector<Point> vertices;
    for (const RingPoints& ring : rings)
        vertices.insert(vertices.end(), ring.begin(), ring.end());
    // The boxes are in doubles and enclose the exact shapes, so they only propose pairs; has_on
    // decides exactly. The box search reorders its input, which is why the index travels with the
    // box.
    std::vector<EdgeBox> edgeBoxes, vertexBoxes;
    edgeBoxes.reserve(edges.size());
    vertexBoxes.reserve(vertices.size());
    for (std::size_t i = 0; i < edges.size(); ++i)
        edgeBoxes.emplace_back(edges[i].bbox(), i);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertexBoxes.emplace_back(vertices[i].bbox(), i);
    std::vector<std::vector<Point>> cuts(edges.size());
    CGAL::box_intersection_d(edgeBoxes.begin(), edgeBoxes.end(), vertexBoxes.begin(), vertexBoxes.end(),
                             [&](const EdgeBox& e, const EdgeBox& v) {
        const Segment& s = edges[e.info()];
        const Point& p = vertices[v.info()];
        // End points are left out because a cut there would give a piece of zero length. A vertex
        // (1,0) on the edge (0,0) to (4,0) yields the pieces (0,0)-(1,0) and (1,0)-(4,0).
        if (p != s.source() && p != s.target() && s.has_on(p))
            cuts[e.info()].push_back(p);
    });
    std::vector<std::vector<std::pair<Point, Point>>> pieces(rings.size());
    std::vector<std::size_t> ringOf;
    // A ring of n vertices has n edges, and the edges were appended ring by ring, so one entry per
    // vertex maps an edge index to its ring.
    for (std::size_t r = 0; r < rings.size(); ++r)
        ringOf.insert(ringOf.end(), rings[r].size(), r);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        std::vector<std::pair<Point, Point>>& ring = pieces[ringOf[i]];
        std::vector<Point>& inside = cuts[i];
        const Point& from = edges[i].source();
        // Pairs are reported in no useful order. The cuts all lie on the edge, so distance from
        // its source puts them in running order.
        std::sort(inside.begin(), inside.end(), [&](const Point& p, const Point& q) {
            return CGAL::compare_distance_to_point(from, p, q) == CGAL::SMALLER;
        });
        // Touching rings can share a vertex, which then cuts the same edge twice. Sorting made
        // such equals adjacent.
        inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
        Point start = from;
        for (const Point& p : inside) {
            ring.emplace_back(start, p);
            start = p;
        }
        ring.emplace_back(start, edges[i].target());
    }
    return pieces;
}

// The constrained triangulation of the rings with each face's winding number: crossing a ring edge
// from its left to its right lowers the winding number by one.
void Triangulate(const std::vector<RingPoints>& rings, Triangulation& cdt)
{
    // Counts how many pieces run from one vertex to another, keyed by vertex address. Direction
    // matters, since it tells which side of the edge has the higher winding number.
    std::map<std::pair<const void*, const void*>, int> directed;
    const auto pieces = RingPieces(rings);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        for (const Point& p : rings[r])
            cdt.insert(p);
        for (const auto& piece : pieces[r]) {
            // Inserting a point that is already present returns its existing vertex, so pieces
            // that meet share handles. Because edges were cut at touching vertices, a constraint
            // is a single triangulation edge; an uncut one would be counted under a vertex pair
            // that no face has as an edge.
            const Vertex a = cdt.insert(piece.first);
            const Vertex b = cdt.insert(piece.second);
            cdt.insert_constraint(a, b);
            ++directed[{ &*a, &*b }];
        }
    }
    auto count = [&](Vertex a, Vertex b) {
        const auto it = directed.find({ &*a, &*b });
        return it == directed.end() ? 0 : it->second;
    };
    // With no vertices, or all of them collinear, there are no triangles to label.
    if (cdt.dimension() < 2)
        return;
    std::queue<Face> todo;
    // The flood starts from the infinite faces, which lie outside all rings and so keep winding 0.
    auto start = cdt.incident_faces(cdt.infinite_vertex());
    const auto done = start;
    do {
        start->info().known = true;
        todo.push(start);
    } while (++start != done);
    while (!todo.empty()) {
        const Face f = todo.front();
        todo.pop();
        for (int i = 0; i < 3; ++i) {
            const Face g = f->neighbor(i);
            if (g->info().known)
                continue;
            // Face vertices run counter-clockwise, so f lies to the left of the edge from p to q
            // and g to its right. Entering a counter-clockwise ring from outside finds a piece q
            // to p, giving 0 + 1 = 1; stepping on into a clockwise hole finds p to q, giving 1 - 1
            // = 0.
            const Vertex p = f->vertex(cdt.ccw(i));
            const Vertex q = f->vertex(cdt.cw(i));
            g->info().winding = f->info().winding - count(p, q) + count(q, p);
            // Marked when queued rather than when taken out, so a face enters the queue once.
            g->info().known = true;
            todo.push(g);
        }
    }
}

bool InRegion(const Triangulation& cdt, Face f)
{
    // The dimension is tested first because a degenerate triangulation has no labelled faces.
    // Infinite faces carry winding 0 and have no real triangle.
    return cdt.dimension() == 2 && !cdt.is_infinite(f) && f->info().winding > 0;
}

// Finds where the cycle steps from a to next, including the step from its last vertex to its
// first. Returns the cycle's size when there is no such step.
std::size_t IndexOf(const std::vector<Vertex>& cycle, Vertex a, Vertex next)
{
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        if (cycle[i] == a && cycle[(i + 1) % cycle.size()] == next)
            return i;
    }
    return cycle.size();
}
} // namespace

bool ExactPolygon::Triangulate(std::vector<QPolygonF>& triangles) const
{
    if (!IsSimple())
        return false;
    RunKernel([&] {
        Triangulation cdt;
        ::Triangulate(d->rings, cdt);
        // Triangles are appended; what the caller's vector already holds stays. Rounding happens
        // here, after the exact work is done.
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            if (!InRegion(cdt, f))
                continue;
            QPolygonF triangle;
            for (int i = 0; i < 3; ++i)
                triangle.append(ToQPointF(f->vertex(i)->point()));
            triangles.push_back(triangle);
        }
    });
    return true;
}

// Triangles of the region joined greedily across their shared edges while the union stays convex.
bool ExactPolygon::ConvexPieces(std::vector<std::unique_ptr<ExactPolygon>>& pieces) const
{
    if (!IsSimple())
        return false;
    RunKernel([&] {
        Triangulation cdt;
        ::Triangulate(d->rings, cdt);
        // Faces are numbered in the triangulation's own order, so the pieces do not depend on where
        // the faces happen to sit in memory.
        std::map<Face, int> index;
        std::vector<Face> faces;
        std::vector<std::vector<Vertex>> cycles;
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            if (!InRegion(cdt, f))
                continue;
            // The number is taken before the push, so it is the face's position in both faces and
            // cycles.
            index[f] = static_cast<int>(cycles.size());
            faces.push_back(f);
            cycles.push_back({ f->vertex(0), f->vertex(1), f->vertex(2) });
        }
        // The sets track which faces have been joined. The outline of a joined piece is kept in
        // cycles at its representative's index.
        DisjointSets merged(cycles.size());
        auto find = [&](int i) { return merged.Find(i); };
        for (std::size_t k = 0; k < faces.size(); ++k) {
            const Face f = faces[k];
            for (int i = 0; i < 3; ++i) {
                const Face g = f->neighbor(i);
                // Ring edges stay as piece borders. The region test has to precede index.at, which
                // throws for a face without a number. A lower-numbered neighbour already tried
                // this edge on its own turn.
                if (f->is_constrained(i) || !InRegion(cdt, g) || index.at(g) < static_cast<int>(k))
                    continue;
                const int a = find(static_cast<int>(k));
                const int b = find(index.at(g));
                if (a == b)
                    continue;
                const Vertex p = f->vertex(cdt.ccw(i));
                const Vertex q = f->vertex(cdt.cw(i));
                const auto& left = cycles[a];
                const auto& right = cycles[b];
                // Both cycles run counter-clockwise, so the shared edge appears as p to q in one
                // and q to p in the other.
                const std::size_t ip = IndexOf(left, p, q);
                const std::size_t iq = IndexOf(right, q, p);
                if (ip == left.size() || iq == right.size())
                    continue;
                const std::size_t nl = left.size();
                const std::size_t nr = right.size();
                // The joined cycle stays convex when neither end of the removed edge turns right.
                const Point& beforeP = left[(ip + nl - 1) % nl]->point();
                // At p the joined outline arrives from the left cycle and leaves along the right
                // one; at q it is the other way round. Other corners keep their angles, so testing
                // these two is enough. A straight angle passes, so pieces may have collinear
                // vertices.
                const Point& afterP = right[(iq + 2) % nr]->point();
                const Point& beforeQ = right[(iq + nr - 1) % nr]->point();
                const Point& afterQ = left[(ip + 2) % nl]->point();
                if (CGAL::orientation(beforeP, p->point(), afterP) == CGAL::RIGHT_TURN
                    || CGAL::orientation(beforeQ, q->point(), afterQ) == CGAL::RIGHT_TURN)
                    continue;
                std::vector<Vertex> joined;
                joined.reserve(nl + nr - 2);
                // Takes the left cycle from q round to p, then the right one without its q and p.
                // Triangles A,B,C and A,C,D sharing the edge C to A give A,B,C and then D: 3 + 3 -
                // 2 = 4 vertices.
                for (std::size_t k = 1; k <= nl; ++k)
                    joined.push_back(left[(ip + k) % nl]);
                for (std::size_t k = 2; k < nr; ++k)
                    joined.push_back(right[(iq + k) % nr]);
                // left and right refer into cycles, so joined must be complete before these two
                // lines change them.
                cycles[a] = std::move(joined);
                cycles[b].clear();
                // The merged outline now sits at index a, so a has to remain the representative
                // that Find returns.
                merged.Join(b, a);
            }
        }
        for (std::size_t i = 0; i < cycles.size(); ++i) {
            // Outlines absorbed into another piece were cleared, so only representatives are
            // written out, with exact vertices.
            if (find(static_cast<int>(i)) != static_cast<int>(i))
                continue;
            auto impl = std::make_unique<Impl>();
            RingPoints ring;
            for (const Vertex& v : cycles[i])
                ring.push_back(v->point());
            impl->rings.push_back(std::move(ring));
            pieces.push_back(std::make_unique<ExactPolygon>(std::move(impl)));
        }
    });
    return true;
}

// ---- ExactPointSet ----

struct ExactPointSet::Impl
{
    // The search marks vertices and briefly inserts its centre, so it runs under the lock.
    mutable CGAL::Point_set_2<Kernel> set;
    // Mutable so that the const methods can take it too; the methods below hold it whenever they
    // touch the set.
    mutable std::mutex lock;
};

ExactPointSet::ExactPointSet() : d(std::make_unique<Impl>()) {}

ExactPointSet::~ExactPointSet() = default;

// Returns true for a location already stored as well, leaving the size unchanged. The result tells
// whether the point was acceptable, not whether it was new.
bool ExactPointSet::Insert(const QPointF& p)
{
    if (!IsFinite(p))
        return false;
    std::lock_guard<std::mutex> guard(d->lock);
    RunKernel([&] { d->set.insert(MakePoint(p)); });
    return true;
}

int ExactPointSet::Size() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return static_cast<int>(d->set.number_of_vertices());
}

void ExactPointSet::Clear()
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->set.clear();
}

std::vector<QPointF> ExactPointSet::RangeSearch(const QPointF& centre, const QPointF& onCircle) const
{
    // Unlike Insert, which returns false, a bad coordinate throws here, since an empty result
    // would look like a search that found nothing.
    if (!IsFinite(centre) || !IsFinite(onCircle))
        throw kExactKernelError;
    std::lock_guard<std::mutex> guard(d->lock);
    std::vector<QPointF> found;
    RunKernel([&] {
        const Point c = MakePoint(centre);
        // The circle is given by its squared radius, so no square root disturbs exactness. Centre
        // (0,0) through (3,4) gives 25, and a stored (5,0) lies exactly on it and is found. If
        // both points coincide, only that location can match.
        const Kernel::Circle_2 circle(c, CGAL::squared_distance(c, MakePoint(onCircle)));
        std::vector<CGAL::Point_set_2<Kernel>::Vertex_handle> vertices;
        d->set.range_search(circle, std::back_inserter(vertices));
        for (const auto& v : vertices)
            found.push_back(ToQPointF(v->point()));
    });
    return found;
}
