#pragma once
// The kernel library's types behind ExactKernel.h and the exact helpers its sources share. Only the
// kernel's own sources include this header.

#include "ExactKernel.h"

// The kernel library's filtered predicates trip this warning on values they never read.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_rational.h>

#include <atomic>
#include <vector>

namespace exactkernel {
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using FT = Kernel::FT;
using Point = Kernel::Point_2;
using Segment = Kernel::Segment_2;
using RingPoints = std::vector<Point>;
// Exact rationals without the lazy layer: sums over many terms stay flat.
using Rational = CGAL::Exact_rational;

inline Point MakePoint(const QPointF& p) { return Point(p.x(), p.y()); }

// The exact value, rounded toward zero. A number whose interval is one double, as every
// coordinate read from a file, is that double: its exact value need not be built.
inline double ToDouble(const FT& x)
{
    const CGAL::Interval_nt<false>& bounds = x.approx();
    if (bounds.inf() == bounds.sup())
        return bounds.inf() == 0 ? 0.0 : bounds.inf();
    return CGAL::to_double(CGAL::exact(x));
}

inline QPointF ToQPointF(const Point& p) { return QPointF(ToDouble(p.x()), ToDouble(p.y())); }

// Twice the signed area of a ring, exactly.
Rational TwiceRingArea(const RingPoints& ring);
// The edges of the rings in ring order, each ring closed.
void AppendRingEdges(const std::vector<RingPoints>& rings, std::vector<Segment>& edges);
// Winding-number location of p with respect to the rings.
ExactSide LocateInRings(const std::vector<RingPoints>& rings, const Point& p);
// For rings that pass the simplicity test: the index of the ring immediately enclosing each ring,
// or -1, and the winding number just inside each ring.
void NestRings(const std::vector<RingPoints>& rings, std::vector<int>& parent, std::vector<int>& winding);
} // namespace exactkernel

struct ExactSegments::Impl
{
    std::vector<exactkernel::Segment> segments;
};

struct ExactPolygon::Impl
{
    std::vector<exactkernel::RingPoints> rings;
    ExactSegments edges;
    // 0 simple, 1 not simple, -1 not yet known.
    mutable std::atomic<int> simple { -1 };
    // Known with simplicity: some rings touch at single points.
    mutable std::atomic<bool> ringsTouch { false };

    void BuildEdges();
};

// Runs a kernel-library call, turning its failures into the kernel error.
template <typename F>
auto RunKernel(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const CGAL::Failure_exception&) {
        throw kExactKernelError;
    }
}
