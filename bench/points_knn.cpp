// k = 8 nearest neighbours of every one of 1,000,000 random points: the point-set neighbour lists
// (on one thread of the pool, and on all of them) against Boost's packed R-tree on the same points,
// one query per point.

#include "KR_PointTree.h"
#include "pointset.h"

#include <QThreadPool>

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <iterator>
#include <random>
#include <vector>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {
const int kPoints = 1000000;
const int kNeighbours = 8;

const QVector<QPointF>& RandomPoints()
{
    static const QVector<QPointF> points = [] {
        std::mt19937 generator(20261216);
        std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
        QVector<QPointF> result;
        result.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const double x = coordinate(generator);
            result.append(QPointF(x, coordinate(generator)));
        }
        return result;
    }();
    return points;
}

void AllNearestWithPointSet(benchmark::State& state)
{
    const QVector<QPointF>& points = RandomPoints();
    // The argument is the number of pool threads; 0 keeps the pool as it is (one per core).
    const int ideal = QThreadPool::globalInstance()->maxThreadCount();
    if (state.range(0) > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
    std::size_t total = 0;
    for (auto _ : state) {
        QVector<QVector<ptTreeQueryResult>> neighbors;
        CalculateNearestNeighbors(points, kNeighbours, false, neighbors);
        for (const auto& list : neighbors)
            total += std::size_t(list.size());
        benchmark::DoNotOptimize(total);
    }
    QThreadPool::globalInstance()->setMaxThreadCount(ideal);
}

void BuildPointTree(benchmark::State& state)
{
    const QVector<QPointF>& points = RandomPoints();
    QVector<int> ids(points.size());
    for (int i = 0; i < ids.size(); ++i)
        ids[i] = i;
    for (auto _ : state) {
        KR_PointTree tree;
        tree.SetPoints(points, ids);
        benchmark::ClobberMemory();
    }
}

using BoostPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BoostValue = std::pair<BoostPoint, int>;

void AllNearestWithBoostRtree(benchmark::State& state)
{
    const QVector<QPointF>& points = RandomPoints();
    std::vector<BoostValue> values;
    values.reserve(std::size_t(points.size()));
    for (int i = 0; i < points.size(); ++i)
        values.emplace_back(BoostPoint(points[i].x(), points[i].y()), i);
    std::size_t total = 0;
    for (auto _ : state) {
        // Packed construction, then the query point itself plus its k nearest.
        bgi::rtree<BoostValue, bgi::rstar<16>> tree(values.begin(), values.end());
        std::vector<BoostValue> found;
        for (const BoostValue& v : values) {
            found.clear();
            tree.query(bgi::nearest(v.first, kNeighbours + 1), std::back_inserter(found));
            total += found.size();
        }
        benchmark::DoNotOptimize(total);
    }
}
} // namespace

BENCHMARK(BuildPointTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AllNearestWithPointSet)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(AllNearestWithBoostRtree)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
