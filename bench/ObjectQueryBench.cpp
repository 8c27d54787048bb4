// The plug-in searches over the geometry store's own calls on the same data: the 8 nearest of
// 100,000 points for each of 100,000 other points (VELT_NearestNeighborObjectQuery against
// Kestrels::CalculateNearestNeighborsToObjects), and 10,000 circle queries (VELT_CircleQuery against
// Kestrels::CircleQuery). Both geographies are built through the plug-in building functions.

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "GeographyBuildingAPI.h"
#include "Kestrels.h"
#include "MVectorData.h"
#include "ObjectQueryAPI.h"
#include "HeadlessAPI.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {
// Each search is run twice over the same two point sets, once through the plug-in function and
// once on the store behind it, so the difference in time is the cost of the plug-in layer. The
// geographies and circle centres are built once, before the first timed loop, and shared by the
// four benchmarks. Each benchmark sums the hits into a "found" counter, which lets the two routes
// be checked against each other.
constexpr int kPoints = 100000;
constexpr int kCircles = 10000;
constexpr int kNeighbours = 8;
constexpr qint64 kTime = 50;
// The area is about 98.5 and the density 0.1 points per unit area, hence roughly 9.85 hits per
// circle.
constexpr double kRadius = 5.6; // about ten points of 100,000 on 1000 x 1000

// The calls must run in this order: start the geography, add the points, then finish, which yields
// the id. A different seed gives a different point set.
int BuildPoints(unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> coordinate(0, 1000);
    VELT_StartNewVectorGeography(QRectF(0, 0, 1000, 1000), 0, 100, -1);
    // Closed at both ends from 0 to 100, so all points exist at kTime.
    Interval always;
    always.startTime = 0;
    always.endTime = 100;
    always.inclusiveStart = always.inclusiveEnd = true;
    for (int i = 0; i < kPoints; ++i)
        VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(coordinate(rng), coordinate(rng)), always);
    return VELT_FinishVectorGeography(QStringLiteral("points"), QString(), DateOnly);
}

struct Data
{
    int from = -1;
    int to = -1;
    QVector<QPointF> centres;
};

const Data& Geographies()
{
    // Initialization has to come before the first geography is built. The static makes this happen
    // once, whichever benchmark runs first.
    static const Data data = [] {
        VELT_InitializeForTesting();
        Data d;
        d.from = BuildPoints(1);
        d.to = BuildPoints(2);
        std::mt19937_64 rng(3);
        std::uniform_real_distribution<double> coordinate(0, 1000);
        for (int i = 0; i < kCircles; ++i)
            d.centres.append(QPointF(coordinate(rng), coordinate(rng)));
        return d;
    }();
    return data;
}

// Takes an id made by BuildPoints: the cast is dereferenced directly, so the id must belong to a
// vector geography held by the controller.
Kestrels& Store(int id)
{
    return *dynamic_cast<MVectorData*>(InstalledController()->GetGeoData().value(id))->GetKestrels();
}
} // namespace

static void PluginNearest8(benchmark::State& state)
{
    const Data& d = Geographies();
    // Counts rows over all iterations; 100,000 points with 8 neighbours each make at most 800,000
    // per iteration.
    long found = 0;
    for (auto _ : state) {
        QVector<QVector<neighborDatum>> rows;
        VELT_NearestNeighborObjectQuery(d.from, d.to, kTime, kNeighbours, rows, false);
        for (const auto& row : rows)
            found += row.size();
    }
    state.counters["found"] = double(found);
}

static void StoreNearest8(benchmark::State& state)
{
    const Data& d = Geographies();
    Kestrels& from = Store(d.from);
    Kestrels& to = Store(d.to);
    long found = 0;
    for (auto _ : state) {
        QMap<int, QVector<int>> neighbours;
        // Called on the store being searched, while the querying points come in through the other
        // store's tree and its observations at kTime.
        to.CalculateNearestNeighborsToObjects(from.GetRTree(), from.GetObservationsAtTime(kTime), kTime, kNeighbours,
                                              neighbours, nullptr);
        for (const auto& row : neighbours)
            found += row.size();
    }
    state.counters["found"] = double(found);
}

static void PluginCircles(benchmark::State& state)
{
    const Data& d = Geographies();
    long found = 0;
    for (auto _ : state) {
        QVector<unsigned> ids;
        for (const QPointF& c : d.centres) {
            // The list is reused for all circles of an iteration, and its size is added right
            // after each call.
            VELT_CircleQuery(d.to, c, kRadius, kTime, ids);
            found += ids.size();
        }
    }
    state.counters["found"] = double(found);
}

static void StoreCircles(benchmark::State& state)
{
    const Data& d = Geographies();
    const Kestrels& to = Store(d.to);
    long found = 0;
    for (auto _ : state) {
        QVector<int> records;
        for (const QPointF& c : d.centres) {
            to.CircleQuery(c.x(), c.y(), kRadius, kTime, records);
            found += records.size();
        }
    }
    state.counters["found"] = double(found);
}

// Both members of a pair need the same iteration count, because "found" is a plain sum and is not
// divided by the iterations.
BENCHMARK(StoreNearest8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PluginNearest8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreCircles)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PluginCircles)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
