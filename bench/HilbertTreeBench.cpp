// Bulk loading, single insertions and removals, box queries and nearest searches of the spatial tree,
// next to Boost's packed R*-tree on the same points: 1,000,000 random points, each present over
// [t, t + 100] with whole-second t in [0, 900]. Boost's pack prints the bulk load's ratio to it.

#include "HilbertTree.h"
#include "HilbertTreeSearch.h"
#include "KRPoint.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
// The third coordinate is time. A record becomes a box with no extent in x and y and a length of
// kLifetime in t.
typedef bg::model::point<double, 3, bg::cs::cartesian> Point3;
typedef bg::model::box<Point3> Box3;
// The id tells apart values with equal boxes, and Boost's remove matches on box and id together.
typedef std::pair<Box3, int> Value;
typedef bgi::rtree<Value, bgi::rstar<16>> BoostTree;

constexpr int kBulk = 1000000;
// Counts the single insertions and removals, and also the box and nearest queries.
constexpr int kSingles = 10000;
constexpr int kWindows = 1000;
constexpr double kLifetime = 100;
// The record file's curve positions and the bulk load both take these bounds, and the two must
// agree. The latest start, 900, plus kLifetime gives 1000, so the samples' periods stay inside.
const RectInT kBounds(Rect2D { 0, 1000, 0, 1000 }, timeRange(0, 1000, true, true));

struct Sample
{
    double x, y, t;
};

std::vector<Sample> MakeSamples(int n, unsigned seed)
{
    // The seed alone decides the sample, so both trees get the same points, and seeds 1 to 4 keep
    // bulk points, single points, queries and windows apart.
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> coord(0, 1000);
    std::uniform_int_distribution<int> time(0, 900);
    std::vector<Sample> out(static_cast<size_t>(n));
    for (Sample& s : out)
        s = Sample { coord(rng), coord(rng), double(time(rng)) };
    return out;
}

// Rect2D takes both x values first and then both y values, so this is a rectangle of no area at
// the point, present over a period closed at both ends.
RectInT BoxOf(const Sample& s)
{
    return RectInT(Rect2D { s.x, s.x, s.y, s.y }, timeRange(s.t, s.t + kLifetime, true, true));
}

const std::vector<Sample>& BulkSamples()
{
    static const std::vector<Sample> samples = MakeSamples(kBulk, 1);
    return samples;
}

const std::vector<Sample>& SingleSamples()
{
    static const std::vector<Sample> samples = MakeSamples(kSingles, 2);
    return samples;
}

// The record file a geography builder would write for the bulk samples.
const QString& RecordFile()
{
    static QTemporaryDir dir;
    // Written on the first call only. The file closes as the lambda returns, so its bytes are
    // flushed before a load opens it by name.
    static const QString name = [] {
        const QString path = dir.filePath("records");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QDataStream out(&file);
        const std::vector<Sample>& samples = BulkSamples();
        for (int i = 0; i < kBulk; ++i) {
            const Sample& s = samples[size_t(i)];
            KRPoint object(s.x, s.y);
            QByteArray objectBytes;
            {
                // The object is streamed into bytes of its own first, because the block stores
                // them with their length in front.
                QDataStream objectOut(&objectBytes, QIODevice::WriteOnly);
                object.SaveToStream(objectOut);
            }
            const RectInT box = BoxOf(s);
            // The record's fixed-size part: the sample's index for both leading numbers, the box,
            // and the position of the box's centre on the curve.
            char core[coreHilbertRecord::kStoredSize];
            coreHilbertRecord(i, i, box, HilbertTree::GetIndex(kBounds, box.GetCentre())).ToBytes(core);
            // The explicit size matters: the core is binary, and a copy that stopped at the first
            // zero byte would cut it short.
            QByteArray block(core, coreHilbertRecord::kStoredSize);
            {
                // Append starts the stream behind the core; with WriteOnly alone it would start at
                // position 0 and write over it.
                QDataStream blockOut(&block, QIODevice::WriteOnly | QIODevice::Append);
                blockOut << objectBytes;
            }
            // QDataStream puts a four-byte length before a byte array, so a record in the file is
            // the index, the block's length, the core, the object's length and the object. An
            // object of n bytes takes kStoredSize + n + 12 bytes in all.
            out << qint32(i) << block;
        }
        return path;
    }();
    return name;
}

// Makes AddRecord public, so that HilbertInsert can call it directly.
class BenchTree : public HilbertTree
{
public:
    using HilbertTree::AddRecord;
};

// Empty until HilbertBulkLoad has run. It returns the pointer itself by reference, so that the
// load can put its tree in and later benchmarks find it.
std::unique_ptr<BenchTree>& SharedTree()
{
    static std::unique_ptr<BenchTree> tree;
    return tree;
}

// Carries the ids from HilbertInsert to HilbertRemove. If the insertions were filtered out it is
// empty, and the removal pass does nothing.
std::vector<int>& InsertedIds()
{
    static std::vector<int> ids;
    return ids;
}

std::unique_ptr<BoostTree>& SharedBoostTree()
{
    static std::unique_ptr<BoostTree> tree;
    return tree;
}

// Ids count up from firstId. The single samples start at kBulk, so their fourth value has id
// 1,000,003 and cannot clash with a bulk value.
std::vector<Value> BoostValues(const std::vector<Sample>& samples, int firstId)
{
    std::vector<Value> values;
    values.reserve(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        values.emplace_back(Box3(Point3(samples[i].x, samples[i].y, samples[i].t),
                                 Point3(samples[i].x, samples[i].y, samples[i].t + kLifetime)),
                            firstId + int(i));
    return values;
}

// The benchmarks that use a tree run after the one that builds it; run on their own (a filter
// that leaves the build out) they say so instead of reading a tree that is not there.
bool HasTree(benchmark::State& state, bool built, const char* builder)
{
    if (!built)
        state.SkipWithError((std::string("no tree: run ") + builder + " first, in the same filter").c_str());
    return built;
}

// Seconds of the last bulk load, for the ratio that Boost's pack prints beside its own time.
double& BulkLoadSeconds()
{
    // Stays 0 when no bulk load has run, which BoostPack takes as a sign to leave the ratio out.
    static double seconds = 0;
    return seconds;
}

void HilbertBulkLoad(benchmark::State& state)
{
    // Ties KRPoint's factory to its tag before the load; no other benchmark here does so.
    TreeObject::RegisterObjectType(KRPoint::kTag, &KRPoint::sCreate);
    // Called for its effect: the samples are drawn and the file written before the timed loop
    // begins.
    RecordFile();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto tree = std::make_unique<BenchTree>();
        if (!tree->BuildFromFile(kBounds, kBulk, RecordFile(), nullptr))
            state.SkipWithError("build failed");
        BulkLoadSeconds() = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The hand-over may destroy a tree from an earlier pass, and that time is no part of a
        // load.
        state.PauseTiming();
        SharedTree() = std::move(tree);
        state.ResumeTiming();
    }
    state.counters["records"] = kBulk;
}

void HilbertInsert(benchmark::State& state)
{
    if (!HasTree(state, SharedTree() != nullptr, "HilbertBulkLoad"))
        return;
    for (auto _ : state) {
        BenchTree& tree = *SharedTree();
        // Keeps only the ids of the latest pass, since HilbertRemove expects each id to be in the
        // tree still.
        InsertedIds().clear();
        for (const Sample& s : SingleSamples()) {
            KRPoint object(s.x, s.y);
            // A negative id means that no record was added, so it is neither kept for removal nor
            // counted.
            const int id = tree.AddRecord(BoxOf(s), 0, &object);
            if (id >= 0)
                InsertedIds().push_back(id);
        }
    }
    state.counters["inserted"] = double(InsertedIds().size());
}

void HilbertRemove(benchmark::State& state)
{
    if (!HasTree(state, SharedTree() != nullptr, "HilbertBulkLoad"))
        return;
    for (auto _ : state) {
        BenchTree& tree = *SharedTree();
        for (int id : InsertedIds())
            if (!tree.Remove(id))
                state.SkipWithError("remove failed");
    }
    // After both steps this should read kBulk again, so the queries that follow meet the same
    // million records as Boost's.
    state.counters["size after"] = SharedTree()->Size();
}

struct Query
{
    double x, y, t;
};

const std::vector<Query>& Queries()
{
    static const std::vector<Query> queries = [] {
        std::mt19937_64 rng(3);
        std::uniform_real_distribution<double> coord(0, 990);
        // Starts end at 950 so that the 50 time units of a box query stay within 1000, as corners
        // below 990 leave room for the 10 units of its side.
        std::uniform_int_distribution<int> time(0, 950);
        std::vector<Query> out(kSingles);
        for (Query& q : out)
            q = Query { coord(rng), coord(rng), double(time(rng)) };
        return out;
    }();
    return queries;
}

// Boxes of 10 x 10 over 50 time units: about fifteen records each.
void HilbertRectQueries(benchmark::State& state)
{
    if (!HasTree(state, SharedTree() != nullptr, "HilbertBulkLoad"))
        return;
    size_t found = 0;
    for (auto _ : state) {
        QVector<int> result;
        for (const Query& q : Queries()) {
            // A square covers about 100 points, and a period of 50 meets the starts from t - 100
            // to t + 50, 151 of 901. That makes nearly 17 records in mid-range and fewer near both
            // ends of time, where part of those starts do not exist.
            SharedTree()->OverlapsMBRs(
                RectInT(Rect2D { q.x, q.x + 10, q.y, q.y + 10 }, timeRange(q.t, q.t + 50, true, true)), result);
            found += size_t(result.size());
        }
    }
    state.counters["found"] = double(found);
}

// The eight nearest records present at the query time.
void HilbertNearest8(benchmark::State& state)
{
    if (!HasTree(state, SharedTree() != nullptr, "HilbertBulkLoad"))
        return;
    size_t found = 0;
    for (auto _ : state) {
        // One search object serves all queries of the pass. It works on the tree through a bare
        // pointer, so SharedTree must keep its tree until the pass is over.
        HilbertTreeSearch search(SharedTree().get());
        for (const Query& q : Queries()) {
            int id = search.FindFirstNearest(PtAtT { q.x, q.y, q.t });
            benchmark::DoNotOptimize(id);
            for (int k = 0; k < 8 && id != -1; ++k, id = search.FindNext())
                ++found;
        }
    }
    state.counters["found"] = double(found);
}

void BoostRectQueries(benchmark::State& state)
{
    if (!HasTree(state, SharedBoostTree() != nullptr, "BoostPack"))
        return;
    size_t found = 0;
    for (auto _ : state) {
        std::vector<Value> result;
        for (const Query& q : Queries()) {
            result.clear();
            const Box3 box(Point3(q.x, q.y, q.t), Point3(q.x + 10, q.y + 10, q.t + 50));
            SharedBoostTree()->query(bgi::intersects(box), std::back_inserter(result));
            found += result.size();
        }
    }
    state.counters["found"] = double(found);
}

void BoostNearest8(benchmark::State& state)
{
    if (!HasTree(state, SharedBoostTree() != nullptr, "BoostPack"))
        return;
    size_t found = 0;
    for (auto _ : state) {
        std::vector<Value> result;
        for (const Query& q : Queries()) {
            result.clear();
            const double t = q.t;
            // The period test takes part in the search, so up to eight records present at t come
            // back. For these the distance along the time axis is 0, and the ranking is by
            // distance in the plane.
            SharedBoostTree()->query(bgi::nearest(Point3(q.x, q.y, q.t), 8) && bgi::satisfies([t](const Value& v) {
                                         return v.first.min_corner().get<2>() <= t
                                                && t <= v.first.max_corner().get<2>();
                                     }),
                                     std::back_inserter(result));
            found += result.size();
        }
    }
    state.counters["found"] = double(found);
}

// A map window of 5 % of the plane (223.6 x 223.6) at one instant, as a pan would ask.
const std::vector<Query>& Windows()
{
    static const std::vector<Query> windows = [] {
        std::mt19937_64 rng(4);
        // Corners stay below 776.4, so a window never reaches past the edge of the plane.
        std::uniform_real_distribution<double> coord(0, 1000 - 223.6);
        std::uniform_int_distribution<int> time(0, 1000);
        std::vector<Query> out(kWindows);
        for (Query& q : out)
            q = Query { coord(rng), coord(rng), double(time(rng)) };
        return out;
    }();
    return windows;
}

void HilbertWindowQueries(benchmark::State& state)
{
    if (!HasTree(state, SharedTree() != nullptr, "HilbertBulkLoad"))
        return;
    size_t found = 0;
    for (auto _ : state) {
        QVector<int> result;
        for (const Query& q : Windows()) {
            // The range begins and ends at q.t and is closed at both ends, so it holds exactly
            // that instant.
            SharedTree()->Overlaps(
                RectInT(Rect2D { q.x, q.x + 223.6, q.y, q.y + 223.6 }, timeRange(q.t, q.t, true, true)), result);
            found += size_t(result.size());
        }
    }
    state.counters["found"] = double(found);
}

void BoostWindowQueries(benchmark::State& state)
{
    if (!HasTree(state, SharedBoostTree() != nullptr, "BoostPack"))
        return;
    size_t found = 0;
    for (auto _ : state) {
        std::vector<Value> result;
        for (const Query& q : Windows()) {
            result.clear();
            const Box3 box(Point3(q.x, q.y, q.t), Point3(q.x + 223.6, q.y + 223.6, q.t));
            SharedBoostTree()->query(bgi::intersects(box), std::back_inserter(result));
            found += result.size();
        }
    }
    state.counters["found"] = double(found);
}

// The shared tree written to a stream once, then read back into a new tree.
void HilbertOpen(benchmark::State& state)
{
    if (!HasTree(state, SharedTree() != nullptr, "HilbertBulkLoad"))
        return;
    QByteArray saved;
    {
        // Saving happens once, ahead of the loop, so only reading is timed.
        QDataStream out(&saved, QIODevice::WriteOnly);
        if (!SharedTree()->Save(out, nullptr))
            state.SkipWithError("save failed");
    }
    for (auto _ : state) {
        QDataStream in(saved);
        auto opened = std::make_unique<BenchTree>();
        // Comparing the sizes also catches a read that reports success but brings back fewer
        // records.
        if (!opened->Open(in, 0, nullptr) || opened->Size() != SharedTree()->Size())
            state.SkipWithError("open failed");
        // Destroying a million records would otherwise fall into the timed part at the end of the
        // scope.
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(saved.size());
}

void BoostPack(benchmark::State& state)
{
    // Boost starts from values ready in memory, while the bulk load's time includes reading its
    // record file.
    const std::vector<Value> values = BoostValues(BulkSamples(), 0);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto tree = std::make_unique<BoostTree>(values.begin(), values.end());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        SharedBoostTree() = std::move(tree);
        state.ResumeTiming();
    }
    state.counters["records"] = double(SharedBoostTree()->size());
    // A bulk load of 3 s beside a pack of 1.5 s prints 2, so above 1 Boost was faster. Without a
    // HilbertBulkLoad earlier in the run there is no ratio.
    if (BulkLoadSeconds() > 0 && seconds > 0)
        state.counters["bulk_load_over_boost"] = BulkLoadSeconds() / seconds;
}

void BoostInsert(benchmark::State& state)
{
    if (!HasTree(state, SharedBoostTree() != nullptr, "BoostPack"))
        return;
    const std::vector<Value> values = BoostValues(SingleSamples(), kBulk);
    for (auto _ : state)
        for (const Value& v : values)
            SharedBoostTree()->insert(v);
    state.counters["size after"] = double(SharedBoostTree()->size());
}

void BoostRemove(benchmark::State& state)
{
    if (!HasTree(state, SharedBoostTree() != nullptr, "BoostPack"))
        return;
    // Built again from the same samples and first id as in BoostInsert, so each value equals one
    // inserted there. If that step was left out, remove returns 0 and the benchmark reports an
    // error.
    const std::vector<Value> values = BoostValues(SingleSamples(), kBulk);
    for (auto _ : state)
        for (const Value& v : values)
            if (SharedBoostTree()->remove(v) != 1)
                state.SkipWithError("remove failed");
    state.counters["size after"] = double(SharedBoostTree()->size());
}
} // namespace

// Each step runs once on the tree the step before left behind.
BENCHMARK(HilbertBulkLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
// Insertions and removals come before the queries, so that these run on a tree that has been
// changed and brought back to its bulk records.
BENCHMARK(HilbertInsert)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HilbertRemove)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HilbertRectQueries)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HilbertNearest8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HilbertWindowQueries)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HilbertOpen)->Iterations(1)->Unit(benchmark::kMillisecond);
// Has to follow HilbertBulkLoad for the ratio, and precede the other Boost benchmarks, which skip
// themselves without its tree.
BENCHMARK(BoostPack)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoostInsert)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoostRemove)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoostRectQueries)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoostNearest8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoostWindowQueries)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
