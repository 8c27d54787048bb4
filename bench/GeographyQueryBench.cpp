// A geography of 1,000,000 points, bulk-loaded through the builder and opened again: 10,000 rectangle
// queries, 10,000 nearest-8 searches and 1,000 map windows of 5 % of the plane at a time, next to
// Boost's packed R*-tree on the same boxes.

#include "HilbertTree.h"
#include "HilbertTreeSearch.h"
#include "KRPoint.h"
#include "Kestrels.h"
#include "VELTBuilder.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <memory>
#include <random>
#include <vector>

namespace {
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
// Time is the third coordinate, so a point that holds over a period is a box flat in x and y, and
// a query at one instant is a box flat in t.
typedef bg::model::point<double, 3, bg::cs::cartesian> Point3;
typedef bg::model::box<Point3> Box3;
typedef std::pair<Box3, int> Value;
typedef bgi::rtree<Value, bgi::rstar<16>> BoostTree;

constexpr int kPoints = 1000000;
constexpr int kQueries = 10000;
constexpr int kWindows = 1000;
// The side of a square of 5 % of the 1000 x 1000 plane.
constexpr double kWindowSide = 223.6;

struct Sample
{
    double x, y, t;
};

// n samples with x and y in [0, extent) and whole-second times in [0, lastTime].
std::vector<Sample> MakeSamples(int n, unsigned seed, double extent, int lastTime)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> coord(0, extent);
    // Both ends are included, so a lastTime of 900 gives 901 possible starts. The braces in the
    // loop below fix the order of the draws as x, y, time.
    std::uniform_int_distribution<int> time(0, lastTime);
    std::vector<Sample> out(static_cast<size_t>(n));
    for (Sample& s : out)
        s = Sample { coord(rng), coord(rng), double(time(rng)) };
    return out;
}

// Each point holds over [t, t + 100].
const std::vector<Sample>& Points()
{
    static const std::vector<Sample> samples = MakeSamples(kPoints, 1, 1000, 900);
    return samples;
}

// Rectangles of 10 x 10 from the sample, at its time.
const std::vector<Sample>& Queries()
{
    // Corners stay below 990 so that corner + 10 stays inside the plane. Times run on to 1000,
    // where only the points that started at 900 still hold.
    static const std::vector<Sample> samples = MakeSamples(kQueries, 2, 990, 1000);
    return samples;
}

// Lower-left corners and times of the map windows.
const std::vector<Sample>& Windows()
{
    static const std::vector<Sample> samples = MakeSamples(kWindows, 3, 1000 - kWindowSide, 1000);
    return samples;
}

// Builds, saves and reopens the geography on the first call and returns the same one afterwards.
// The statics are initialised in the order written, and the untimed pass needs the finished
// geography.
Kestrels& Geography()
{
    // Declared before the geography and so destroyed after it: the folder with points.geo goes
    // only once the geography is gone.
    static QTemporaryDir dir;
    static std::unique_ptr<Kestrels> geography = [] {
        VELTBuilder builder(RectInT(Rect2D { 0, 1000, 0, 1000 }, timeRange(0, 1000, true, true)), nullptr, nullptr);
        for (const Sample& s : Points())
            builder.CreateChain({ new KRPoint(s.x, s.y) }, { timeRange(s.t, s.t + 100, true, true) }, -1);
        const std::string path = dir.filePath(QStringLiteral("points.geo")).toStdString();
        builder.Finish(path.c_str(), nullptr);
        auto opened = std::make_unique<Kestrels>();
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::ReadOnly);
        QDataStream in(&file);
        opened->Open(in, nullptr);
        return opened;
    }();
    // The first allocations after the build (the builder gone) make glibc consolidate the millions
    // of small blocks the build freed (about 0.2 s, once): a cost of the build, so an untimed pass
    // of the rectangle queries takes it here rather than in whichever benchmark runs first.
    static const bool settled = [] {
        QVector<int> ids;
        for (const Sample& q : Queries())
            geography->RectQuery(Rect2D { q.x, q.x + 10, q.y, q.y + 10 }, qint64(q.t), ids);
        return true;
    }();
    Q_UNUSED(settled);
    return *geography;
}

BoostTree& Boost()
{
    // The range constructor packs the whole tree at once, where inserting the values one by one
    // would split nodes as it went.
    static BoostTree tree = [] {
        std::vector<Value> values;
        values.reserve(kPoints);
        int id = 0;
        for (const Sample& s : Points())
            values.emplace_back(Box3(Point3(s.x, s.y, s.t), Point3(s.x, s.y, s.t + 100)), id++);
        return BoostTree(values.begin(), values.end());
    }();
    return tree;
}
} // namespace

static void GeographyRectQueries(benchmark::State& state)
{
    // Taken before the loop, so that building, saving and opening on first use stay outside the
    // timed part.
    Kestrels& geography = Geography();
    long found = 0;
    for (auto _ : state) {
        QVector<int> ids;
        for (const Sample& q : Queries()) {
            // The sample times are whole seconds, so the cast to qint64 loses nothing.
            geography.RectQuery(Rect2D { q.x, q.x + 10, q.y, q.y + 10 }, qint64(q.t), ids);
            found += ids.size();
        }
    }
    state.counters["found"] = double(found);
}

static void GeographyNearest8(benchmark::State& state)
{
    Kestrels& geography = Geography();
    long found = 0;
    for (auto _ : state) {
        HilbertTreeSearch search(geography.GetRTree());
        for (const Sample& q : Queries()) {
            int id = search.FindFirstNearest(PtAtT { q.x, q.y, q.t });
            // A negative id ends the query before eight are counted.
            for (int k = 0; k < 8 && id >= 0; ++k, id = search.FindNext())
                ++found;
        }
    }
    state.counters["found"] = double(found);
}

static void BoostRectQueries(benchmark::State& state)
{
    BoostTree& tree = Boost();
    long found = 0;
    for (auto _ : state) {
        std::vector<Value> hits;
        for (const Sample& q : Queries()) {
            // back_inserter appends, so without this each query would count the hits of the
            // earlier ones again.
            hits.clear();
            // A 10 x 10 square covers about 100 of the million points. At a time between 100 and
            // 900 the starts from t - 100 to t qualify, 101 of 901, which leaves about 11 hits a
            // query.
            tree.query(bgi::intersects(Box3(Point3(q.x, q.y, q.t), Point3(q.x + 10, q.y + 10, q.t))),
                       std::back_inserter(hits));
            found += long(hits.size());
        }
    }
    state.counters["found"] = double(found);
}

static void BoostNearest8(benchmark::State& state)
{
    BoostTree& tree = Boost();
    long found = 0;
    for (auto _ : state) {
        std::vector<Value> hits;
        for (const Sample& q : Queries()) {
            hits.clear();
            const double t = q.t;
            // The filter is part of the search, so this gives the eight nearest among the points
            // present at t, not those left over from the eight nearest of all. A box whose period
            // contains t adds nothing along the time axis, so the distance that ranks the accepted
            // points is the one in the plane.
            tree.query(bgi::nearest(Point3(q.x, q.y, t), 8) && bgi::satisfies([t](const Value& v) {
                           return v.first.min_corner().get<2>() <= t && t <= v.first.max_corner().get<2>();
                       }),
                       std::back_inserter(hits));
            found += long(hits.size());
        }
    }
    state.counters["found"] = double(found);
}

static void GeographyWindowQueries(benchmark::State& state)
{
    Kestrels& geography = Geography();
    long found = 0;
    for (auto _ : state) {
        QVector<int> ids;
        for (const Sample& q : Windows()) {
            geography.RectQuery(Rect2D { q.x, q.x + kWindowSide, q.y, q.y + kWindowSide }, qint64(q.t), ids);
            found += ids.size();
        }
    }
    state.counters["found"] = double(found);
}

static void BoostWindowQueries(benchmark::State& state)
{
    BoostTree& tree = Boost();
    long found = 0;
    for (auto _ : state) {
        std::vector<Value> hits;
        for (const Sample& q : Windows()) {
            hits.clear();
            // By the same count a window covers about 50,000 points and finds about 5,600 of them.
            tree.query(bgi::intersects(Box3(Point3(q.x, q.y, q.t), Point3(q.x + kWindowSide, q.y + kWindowSide, q.t))),
                       std::back_inserter(hits));
            found += long(hits.size());
        }
    }
    state.counters["found"] = double(found);
}

// One iteration is a whole pass, so a reported millisecond is 0.1 microseconds a query for the
// 10,000 rectangles and 1 microsecond for the 1,000 windows. Each benchmark fetches its own tree,
// so a filter may run any of them alone.
BENCHMARK(GeographyRectQueries)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GeographyNearest8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoostRectQueries)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoostNearest8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GeographyWindowQueries)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoostWindowQueries)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
