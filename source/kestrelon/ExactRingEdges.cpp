/*
 * Turns polygon rings into double-precision edges with a box for each, then answers whether two
 * such edge sets touch or overlap. The constructor does all the building and the queries only
 * read. A border test first discards pairs by their boxes, through a plain double loop for small
 * inputs or a box sweep for larger ones, and exact predicates decide the pairs that remain.
 */
#include "ExactRingEdges.h"

// The kernel library's filtered predicates trip this warning on values they never read.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/box_intersection_d.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Exact predicates on double coordinates; nothing here constructs a new point.
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;
using Segment = Kernel::Segment_2;
using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 2, const Segment*, CGAL::Box_intersection_d::ID_EXPLICIT>;

// Pairs of polygons whose edge counts multiply past this go through the box sweep.
constexpr std::size_t kSweepPairs = 256;

// Collinear with a common piece of positive length.
bool Overlap(const Segment& s, const Segment& t)
{
    // Both ends of t must lie on the line through s, which needs s to have two distinct ends; the
    // constructor keeps zero-length edges out.
    if (!CGAL::collinear(s.source(), s.target(), t.source()) || !CGAL::collinear(s.source(), s.target(), t.target()))
        return false;
    auto ordered = [](const Segment& x) {
        return CGAL::compare_xy(x.source(), x.target()) == CGAL::LARGER ? std::make_pair(x.target(), x.source())
                                                                        : std::make_pair(x.source(), x.target());
    };
    const auto so = ordered(s);
    const auto to = ordered(t);
    // The common piece runs from the later start to the earlier end. For (0,0)-(4,0) and
    // (6,0)-(4,0) both are (4,0), so the strict comparison below rejects a mere shared end.
    const Point& a = CGAL::compare_xy(so.first, to.first) == CGAL::LARGER ? so.first : to.first;
    const Point& b = CGAL::compare_xy(so.second, to.second) == CGAL::SMALLER ? so.second : to.second;
    return CGAL::compare_xy(a, b) == CGAL::SMALLER;
}

bool BoxesMeet(const CGAL::Bbox_2& a, const CGAL::Bbox_2& b)
{
    // Closed comparisons keep boxes that only touch, which point contact and axis-parallel edges
    // with flat boxes depend on.
    return a.xmin() <= b.xmax() && b.xmin() <= a.xmax() && a.ymin() <= b.ymax() && b.ymin() <= a.ymax();
}

struct StopSearch
{
};
} // namespace

struct ExactRingEdges::Impl
{
    // Parallel to boxes: the same index means the same edge in both.
    std::vector<Segment> edges;
    std::vector<CGAL::Bbox_2> boxes;
    // Starts inverted so that the first vertex sets all four sides; without vertices it stays
    // inverted.
    Rect2D bounds { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
};

ExactRingEdges::ExactRingEdges(const QList<QPolygonF>& rings) : d(std::make_unique<Impl>())
{
    for (const QPolygonF& ring : rings) {
        const int n = ring.size();
        for (int i = 0; i < n; ++i) {
            const QPointF& a = ring[i];
            const QPointF& b = ring[(i + 1) % n];
            // Done before the zero-length test, so a ring of one vertex widens the bounds though
            // it adds no edge.
            d->bounds.xmin = std::min(d->bounds.xmin, a.x());
            d->bounds.xmax = std::max(d->bounds.xmax, a.x());
            d->bounds.ymin = std::min(d->bounds.ymin, a.y());
            d->bounds.ymax = std::max(d->bounds.ymax, a.y());
            if (a.x() == b.x() && a.y() == b.y())
                continue;
            d->edges.emplace_back(Point(a.x(), a.y()), Point(b.x(), b.y()));
            d->boxes.push_back(d->edges.back().bbox());
        }
    }
}

// A moved-from object has no Impl, so it may only be destroyed or assigned to.
ExactRingEdges::ExactRingEdges(ExactRingEdges&& other) noexcept = default;
ExactRingEdges& ExactRingEdges::operator=(ExactRingEdges&& other) noexcept = default;
ExactRingEdges::~ExactRingEdges() = default;

Rect2D ExactRingEdges::Bounds() const { return d->bounds; }

bool ExactRingEdges::Borders(const ExactRingEdges& other, bool pointContact) const
{
    auto borders = [pointContact](const Segment& s, const Segment& t) {
        return CGAL::do_intersect(s, t) && (pointContact || Overlap(s, t));
    };
    const Impl& a = *d;
    const Impl& b = *other.d;
    if (a.edges.empty() || b.edges.empty())
        return false;
    if (a.edges.size() * b.edges.size() <= kSweepPairs) {
        for (std::size_t i = 0; i < a.edges.size(); ++i)
            for (std::size_t j = 0; j < b.edges.size(); ++j)
                if (BoxesMeet(a.boxes[i], b.boxes[j]) && borders(a.edges[i], b.edges[j]))
                    return true;
        return false;
    }
    // The sweep reorders its boxes, so each call builds its own, and each box points to its edge
    // instead of relying on position.
    std::vector<Box> boxesA, boxesB;
    boxesA.reserve(a.edges.size());
    boxesB.reserve(b.edges.size());
    for (std::size_t i = 0; i < a.edges.size(); ++i)
        boxesA.emplace_back(a.boxes[i], &a.edges[i]);
    for (std::size_t j = 0; j < b.edges.size(); ++j)
        boxesB.emplace_back(b.boxes[j], &b.edges[j]);
    // The sweep's callback cannot ask it to stop, so the first bordering pair leaves by exception.
    try {
        CGAL::box_intersection_d(boxesA.begin(), boxesA.end(), boxesB.begin(), boxesB.end(),
                                 [&](const Box& x, const Box& y) {
            if (borders(*x.info(), *y.info()))
                throw StopSearch();
        });
    } catch (const StopSearch&) {
        return true;
    }
    return false;
}
