// What the realizations of a simulation share. The conditioning data: every destination gets the
// list, in the order, and the verdict that its own search gives, for a nearest, a quadrant and a
// radius search, with two data at one place, a lattice of destinations full of equal distances,
// a destination without a location and one marked missing; and a path that takes its nodes'
// data from the shared lists plans, bit for bit, the systems of one that searches for itself.
// The pool: realizations planned side by side simulate, bit for bit, what they do one at a time,
// end in order, and all stop when a stretch says so; realizations of one shared order plan it once
// and draw side by side what they draw one after another; stretches queued ahead plan what the
// whole path plans, and lanes begin the next path while the last stretches are drawn.

#include "KrigingCovarianceCache.h"
#include "KrigingNeighbors.h"
#include "SimulationDataNeighbours.h"
#include "SimulationLanes.h"
#include "SimulationPath.h"
#include "SimulationSharedPath.h"
#include "SimulationStream.h"

#include "InstalledController.h"
#include "KrigingTestData.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0);
}

class SharedData : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        std::mt19937 random(70);
        // Inside the lattice of destinations, 4 in from its corners on each side.
        std::uniform_real_distribution<double> place(5, 35);
        std::normal_distribution<double> score(0, 1);
        QVector<QPointF> sources;
        QVector<double> values;
        for (int i = 0; i < 60; ++i) {
            sources.append({ place(random), place(random) });
            values.append(score(random));
        }
        sources.append(sources[7]);
        values.append(0.5);
        QVector<QPointF> cells;
        for (int row = 0; row < 20; ++row)
            for (int column = 0; column < 20; ++column)
                cells.append({ 2.0 * column + 1.0, 2.0 * row + 1.0 });
        const int source = PointsAround(sources);
        const int destination = PointsAround(cells);
        k.krigingType = 0;
        k.srcGeoProps = VELT_GetGeographyProperties(source);
        k.destGeoProps = VELT_GetGeographyProperties(destination);
        k.srcPoints = sources;
        k.destPoints = cells;
        k.srcData = VELT_ConstDataContainer(DecimalDataset(source, values), 50, 0, false);
        k.srcChecker = VELT_MissingValueChecker(k.srcData);
        k.destChecker = VELT_MissingValueChecker(k.destGeoProps);
        // One destination without a location, one marked missing.
        k.destPoints[5] = QPointF(std::nan(""), std::nan(""));
        k.destChecker.setMissing(6);
        VariogramModelAtTProps props;
        props.structures = { KrigingStructure(0, 0.1, 0), KrigingStructure(1, 0.9, 15) };
        k.model = KrigingModel(props);
        QVector<QPair<QPointF, int>> entries;
        for (int i = 0; i < sources.size(); ++i)
            entries.append({ sources[i], i });
        tree = VELT_CreatePointTreeFromPoints(entries, PT_RotationMatrix());
    }
    void TearDown() override
    {
        VELT_DeletePointTree(tree);
        InstalledController::TearDown();
    }

    SearchSettings Search(int searchType, int maxObservations, int minObservations, double radius) const
    {
        SearchSettings s;
        s.pointTreeId = tree;
        s.sourcePoints = k.srcPoints;
        s.sourceChecker = k.srcChecker;
        s.searchType = searchType;
        s.maxObservations = maxObservations;
        s.minObservations = minObservations;
        s.radius = radius;
        return s;
    }

    KrigingSettings k;
    int tree = -1;
};

struct SearchCase
{
    const char* name;
    int searchType;
    int maxObservations;
    int minObservations;
    double radius;
};

const SearchCase searches[] = {
    { "12 nearest", SearchSettings::NonStratified, 12, 1, 1e9 },
    // Two a quadrant, three needed: a corner of the lattice, with every datum in one quadrant,
    // finds too few.
    { "quadrants of 2", SearchSettings::Quadrant, 2, 3, 1e9 },
    // A corner of the lattice finds no datum within the radius.
    { "8 within 3", SearchSettings::NonStratified, 8, 1, 3.0 },
};

} // namespace

TEST_F(SharedData, EveryDestinationGetsWhatItsOwnSearchFinds)
{
    for (const SearchCase& c : searches) {
        SCOPED_TRACE(c.name);
        const SearchSettings s = Search(c.searchType, c.maxObservations, c.minObservations, c.radius);
        const SimulationDataNeighbours shared(k, s, [&](int d) { return SimulationPath::Takes(k, d); });
        int found = 0, tooFew = 0;
        for (int d = 0; d < k.destPoints.size(); ++d) {
            SCOPED_TRACE(d);
            QVector<int> own, kept { -7 };
            const bool takes = SimulationPath::Takes(k, d);
            EXPECT_EQ(takes, d != 5 && d != 6);
            const bool enough = takes && FindKrigingNeighbors(d, k.destPoints[d], k, s, own);
            EXPECT_EQ(shared.Find(d, kept), enough);
            EXPECT_EQ(kept, takes ? own : QVector<int>());
            found += enough;
            tooFew += takes && !enough;
        }
        // Both verdicts occur where the case says.
        EXPECT_GT(found, 0);
        EXPECT_EQ(tooFew > 0, c.minObservations > 1 || c.radius < 10);
        QVector<int> none { 3 };
        EXPECT_FALSE(shared.Find(k.destPoints.size(), none));
        EXPECT_TRUE(none.isEmpty());
        EXPECT_FALSE(shared.Find(-1, none));
    }
}

TEST_F(SharedData, APathPlansTheSameSystemsFromTheSharedLists)
{
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    KrigingCovarianceCache cache(k);
    for (const SearchCase& c : searches) {
        SCOPED_TRACE(c.name);
        const SearchSettings s = Search(c.searchType, c.maxObservations, c.minObservations, c.radius);
        const SimulationDataNeighbours shared(k, s, [&](int d) { return SimulationPath::Takes(k, d); });
        const SimulationPath::Settings settings { true, 6, false };
        for (int r = 0; r < 2; ++r) {
            const QVector<int> order = SimulationStream(9, 0, r).Path(k.destPoints.size());
            SimulationPath searching(k, s, cache, settings, order);
            SimulationPath sharing(k, s, cache, settings, order, &shared);
            // In stretches, as a run plans them, so that nodes come back with their buffers.
            for (int first = 0; first < order.size(); first += 150) {
                const int last = std::min<int>(order.size(), first + 150);
                const QVector<SimulationNode> a = searching.Plan(first, last);
                const QVector<SimulationNode> b = sharing.Plan(first, last);
                ASSERT_EQ(a.size(), b.size());
                for (int j = 0; j < a.size(); ++j) {
                    SCOPED_TRACE(first + j);
                    EXPECT_EQ(a[j].destination, b[j].destination);
                    EXPECT_EQ(a[j].outcome, b[j].outcome);
                    EXPECT_EQ(a[j].data, b[j].data);
                    EXPECT_EQ(a[j].earlier, b[j].earlier);
                    EXPECT_TRUE(SameBits(a[j].weights, b[j].weights));
                    EXPECT_EQ(std::memcmp(&a[j].sigma, &b[j].sigma, sizeof(double)), 0);
                    EXPECT_EQ(std::memcmp(&a[j].dataEstimate, &b[j].dataEstimate, sizeof(double)), 0);
                }
            }
        }
    }
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
}

namespace {

// The values of `count` realizations planned `width` at a time, in the order they ended; a
// stretch hook answering false at stop (realization, first position) ends the run there.
struct LaneRun
{
    bool finished = false;
    std::vector<int> ends;
    std::map<int, QVector<double>> values;
    int stretchesAfterStop = 0;
};

LaneRun RunLanes(const KrigingSettings& k, const SearchSettings& s, const SimulationDataNeighbours* shared, int count,
                 int width, std::pair<int, int> stop = { -1, -1 })
{
    KrigingCovarianceCache cache(k);
    const int n = k.destPoints.size();
    LaneRun run;
    std::map<int, SimulationStream> streams;
    std::map<int, QVector<int>> orders;
    std::map<int, QVector<double>> open;
    bool stopped = false;
    SimulationLanes::Hooks hooks;
    hooks.begin = [&](int r) {
        SimulationStream& stream = streams.emplace(r, SimulationStream(5, 1, r)).first->second;
        open[r] = QVector<double>(n, 0.0);
        return orders[r] = stream.Path(n);
    };
    hooks.stretch = [&](int r, int first, const QVector<SimulationNode>& nodes) {
        if (stopped)
            ++run.stretchesAfterStop;
        if (r == stop.first && first == stop.second) {
            stopped = true;
            return false;
        }
        for (const SimulationNode& node : nodes)
            if (node.HasValue())
                open[r][node.destination] =
                    SimulationNodeEstimate(k, node, orders[r], open[r]) + node.sigma * streams.at(r).Normal();
        return true;
    };
    hooks.end = [&](int r) {
        run.ends.push_back(r);
        run.values[r] = open[r];
        open.erase(r);
    };
    const SimulationPath::Settings settings { true, 6, false };
    run.finished = SimulationLanes::Run(k, s, cache, settings, shared, count, width, 64, hooks);
    return run;
}

} // namespace

TEST_F(SharedData, RealizationsSideBySideSimulateWhatTheyDoOneAtATime)
{
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    const SearchSettings s = Search(SearchSettings::NonStratified, 12, 1, 1e9);
    const SimulationDataNeighbours shared(k, s, [&](int d) { return SimulationPath::Takes(k, d); });
    const LaneRun alone = RunLanes(k, s, nullptr, 5, 1);
    ASSERT_TRUE(alone.finished);
    ASSERT_EQ(alone.ends, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_FALSE(SameBits(std::vector<double>(alone.values.at(0).cbegin(), alone.values.at(0).cend()),
                          std::vector<double>(alone.values.at(1).cbegin(), alone.values.at(1).cend())));
    for (int width : { 1, 2, 3, 5, 8 }) {
        for (const SimulationDataNeighbours* lists :
             { static_cast<const SimulationDataNeighbours*>(nullptr), &shared }) {
            SCOPED_TRACE(testing::Message() << width << (lists ? " sharing the data" : " searching"));
            const LaneRun run = RunLanes(k, s, lists, 5, width);
            EXPECT_TRUE(run.finished);
            EXPECT_EQ(run.ends, alone.ends);
            for (int r = 0; r < 5; ++r)
                EXPECT_EQ(std::memcmp(run.values.at(r).constData(), alone.values.at(r).constData(),
                                      sizeof(double) * size_t(alone.values.at(r).size())),
                          0)
                    << r;
        }
    }
    // Stopped by the second realization's third stretch: nothing more is drawn, and only the
    // realizations of groups before have ended.
    for (int width : { 1, 2, 4 }) {
        SCOPED_TRACE(width);
        const LaneRun run = RunLanes(k, s, &shared, 5, width, { 1, 128 });
        EXPECT_FALSE(run.finished);
        EXPECT_EQ(run.stretchesAfterStop, 0);
        EXPECT_EQ(run.ends, width == 1 ? std::vector<int> { 0 } : std::vector<int> {});
    }
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
}

namespace {

// What each realization of one shared order draws when the order's systems are all built first
// and the realizations then drawn one after another, each from its own stream.
std::vector<QVector<double>> OneAfterAnother(const KrigingSettings& k, const QVector<SimulationNode>& nodes,
                                             const QVector<int>& order, int count)
{
    std::vector<QVector<double>> all;
    for (int r = 0; r < count; ++r) {
        SimulationStream stream(11, 2, r);
        QVector<double> values(k.destPoints.size(), 0.0);
        for (const SimulationNode& node : nodes)
            if (node.HasValue())
                values[node.destination] =
                    SimulationNodeEstimate(k, node, order, values) + node.sigma * stream.Normal();
        all.push_back(values);
    }
    return all;
}

struct SharedRun
{
    bool finished = false;
    std::vector<SimulationSharedPath::Realization> realizations;
    std::vector<int> planned;
    int stretchesAfterStop = 0;
};

SharedRun RunShared(const KrigingSettings& k, const SearchSettings& s, const QVector<int>& order, int count,
                    int stretchSize, int stopAt = -1)
{
    KrigingCovarianceCache cache(k);
    const SimulationPath::Settings settings { true, 6, false };
    SimulationPath path(k, s, cache, settings, order);
    SharedRun run;
    for (int r = 0; r < count; ++r)
        run.realizations.push_back(SimulationSharedPath::Start(SimulationStream(11, 2, r), k.destPoints.size()));
    bool stopped = false;
    SimulationPath::SetPlanHook([&](int first) { run.planned.push_back(first); });
    SimulationSharedPath::Hooks hooks;
    hooks.planned = [&](int first, const QVector<SimulationNode>&) {
        run.stretchesAfterStop += stopped;
        stopped = stopped || first == stopAt;
        return !stopped;
    };
    run.finished = SimulationSharedPath::Run(k, path, stretchSize, run.realizations, hooks);
    SimulationPath::SetPlanHook(nullptr);
    return run;
}

} // namespace

// Realizations that share one order plan each stretch of it once, whatever their number, and draw
// side by side, bit for bit, what they draw one after another from systems built all at once, on
// any number of threads; the destination without a location and the one marked missing stay
// missing in each; a stretch that says stop ends the run before anything more is drawn.
TEST_F(SharedData, RealizationsOfOneOrderShareItsSystemsAndDrawWhatTheyDoAlone)
{
    const SearchSettings s = Search(SearchSettings::NonStratified, 12, 1, 1e9);
    const int n = k.destPoints.size();
    const QVector<int> order = SimulationStream(11, 2, -1).Path(n);
    KrigingCovarianceCache cache(k);
    SimulationPath whole(k, s, cache, { true, 6, false }, order);
    const QVector<SimulationNode> nodes = whole.Plan(0, n);
    const auto valued = [&](int end) {
        return int(std::count_if(nodes.cbegin(), nodes.cbegin() + end,
                                 [](const SimulationNode& node) { return node.HasValue(); }));
    };
    // Most nodes draw a value; some systems cannot be solved.
    const int withValue = valued(n);
    EXPECT_GT(withValue, n / 2);
    for (int threads : { 1, 2, 8 }) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        for (int count : { 1, 3, 8 }) {
            const std::vector<QVector<double>> alone = OneAfterAnother(k, nodes, order, count);
            for (int stretchSize : { 64, 150, n }) {
                SCOPED_TRACE(testing::Message()
                             << threads << " threads, " << count << " realizations, stretches of " << stretchSize);
                const SharedRun run = RunShared(k, s, order, count, stretchSize);
                ASSERT_TRUE(run.finished);
                std::vector<int> starts;
                for (int first = 0; first < n; first += stretchSize)
                    starts.push_back(first);
                EXPECT_EQ(run.planned, starts);
                ASSERT_EQ(run.realizations.size(), size_t(count));
                for (int r = 0; r < count; ++r) {
                    const SimulationSharedPath::Realization& drawn = run.realizations[size_t(r)];
                    EXPECT_EQ(
                        std::memcmp(drawn.values.constData(), alone[size_t(r)].constData(), sizeof(double) * size_t(n)),
                        0)
                        << r;
                    EXPECT_EQ(drawn.missing[5], 1);
                    EXPECT_EQ(drawn.missing[6], 1);
                    EXPECT_EQ(std::count(drawn.missing.cbegin(), drawn.missing.cend(), 0), withValue) << r;
                }
                if (count > 1)
                    EXPECT_NE(std::memcmp(run.realizations[0].values.constData(),
                                          run.realizations[1].values.constData(), sizeof(double) * size_t(n)),
                              0);
            }
        }
    }
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    const SharedRun stopped = RunShared(k, s, order, 3, 64, 128);
    EXPECT_FALSE(stopped.finished);
    EXPECT_EQ(stopped.stretchesAfterStop, 0);
    // The third stretch stopped the run: only the first two were drawn.
    for (const SimulationSharedPath::Realization& drawn : stopped.realizations) {
        int drawnNodes = 0;
        for (int j = 0; j < n; ++j)
            drawnNodes += drawn.missing[order[j]] == 0;
        EXPECT_EQ(drawnNodes, valued(128));
        for (int j = 128; j < n; ++j)
            EXPECT_EQ(drawn.missing[order[j]], 1) << j;
    }
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
}

// Stretches queued ahead of what is taken, each planned once the one before is done, give the
// systems that planning the whole path at once gives, bit for bit, on any number of threads: the
// nodes without data in the corners, which no later node may take as a neighbour, are left out of
// the later stretches as they are out of later nodes of the same stretch. A path that goes with
// stretches still queued waits for them.
TEST_F(SharedData, StretchesQueuedAheadPlanWhatTheWholePathPlans)
{
    struct QueueCase
    {
        const char* name;
        int threads;
        int stretchSize;
        int ahead;
    };
    const QueueCase cases[] = {
        { "one thread, three ahead", 1, 37, 3 },
        { "two threads, one ahead", 2, 64, 1 },
        { "eight threads, four ahead", 8, 23, 4 },
        { "the whole path in one stretch", 4, 400, 2 },
    };
    const SearchSettings s = Search(SearchSettings::NonStratified, 8, 1, 3.0);
    const int n = k.destPoints.size();
    const QVector<int> order = SimulationStream(13, 0, 4).Path(n);
    KrigingCovarianceCache cache(k);
    const SimulationPath::Settings settings { true, 6, false };
    const QVector<SimulationNode> whole = SimulationPath(k, s, cache, settings, order).Plan(0, n);
    const auto failed = [&](const SimulationNode& node) { return node.outcome == SimulationNode::Outcome::Failed; };
    EXPECT_GT(std::count_if(whole.cbegin(), whole.cend(), failed), 0);
    EXPECT_GT(std::count_if(whole.cbegin(), whole.cend(), [](const SimulationNode& node) { return node.HasValue(); }),
              0);
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        QThreadPool::globalInstance()->setMaxThreadCount(c.threads);
        SimulationPath path(k, s, cache, settings, order);
        int queued = 0;
        for (int first = 0; first < n; first += c.stretchSize) {
            for (; queued < n && queued < first + c.ahead * c.stretchSize; queued += c.stretchSize)
                path.PlanAhead(queued, std::min(n, queued + c.stretchSize));
            const QVector<SimulationNode>& nodes = path.TakePlan();
            ASSERT_EQ(nodes.size(), std::min(n, first + c.stretchSize) - first);
            for (int j = 0; j < nodes.size(); ++j) {
                SCOPED_TRACE(first + j);
                const SimulationNode& a = whole[first + j];
                const SimulationNode& b = nodes[j];
                EXPECT_EQ(a.destination, b.destination);
                EXPECT_EQ(a.outcome, b.outcome);
                EXPECT_EQ(a.data, b.data);
                EXPECT_EQ(a.earlier, b.earlier);
                EXPECT_TRUE(SameBits(a.weights, b.weights));
                EXPECT_EQ(std::memcmp(&a.sigma, &b.sigma, sizeof(double)), 0);
            }
        }
    }
    {
        SimulationPath left(k, s, cache, settings, order);
        for (int first = 0; first < 300; first += 100)
            left.PlanAhead(first, first + 100);
        EXPECT_EQ(left.TakePlan().size(), 100);
    }
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
}

// The order of the lanes' hooks, for a path of seven stretches and for one without nodes: each
// realization begins, draws its stretches in order and ends, the realizations end in order, and
// none draws before the one `width` before it has ended, so one lane writes one realization after
// another. The next path is begun while the last stretches of the one `width` before are still
// drawn, and no more than twice `width` paths are open at once.
TEST_F(SharedData, LanesBeginTheNextPathWhileTheLastStretchesAreDrawn)
{
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    struct Event
    {
        char kind;
        int r;
        int first;
    };
    const SearchSettings s = Search(SearchSettings::NonStratified, 12, 1, 1e9);
    KrigingSettings empty = k;
    empty.destPoints.clear();
    empty.destChecker = VELT_MissingValueChecker(0);
    constexpr int count = 5;
    for (const KrigingSettings* settings : { &k, &empty }) {
        const int n = settings->destPoints.size();
        for (int width : { 1, 2, 3 }) {
            SCOPED_TRACE(testing::Message() << width << " wide, " << n << " nodes");
            KrigingCovarianceCache cache(*settings);
            std::vector<Event> events;
            SimulationLanes::Hooks hooks;
            hooks.begin = [&](int r) {
                events.push_back({ 'b', r, -1 });
                return SimulationStream(5, 1, r).Path(n);
            };
            hooks.stretch = [&](int r, int first, const QVector<SimulationNode>& nodes) {
                events.push_back({ 's', r, first });
                EXPECT_EQ(nodes.size(), std::min(n, first + 64) - first);
                return true;
            };
            hooks.end = [&](int r) { events.push_back({ 'e', r, -1 }); };
            ASSERT_TRUE(
                SimulationLanes::Run(*settings, s, cache, { true, 6, false }, nullptr, count, width, 64, hooks));
            std::vector<int> ends;
            std::vector<int> begun(count, -1), ended(count, -1);
            std::vector<int> next(count, 0);
            int open = 0;
            for (int e = 0; e < int(events.size()); ++e) {
                const Event& event = events[size_t(e)];
                SCOPED_TRACE(testing::Message() << event.kind << ' ' << event.r << ' ' << event.first);
                ASSERT_GE(event.r, 0);
                ASSERT_LT(event.r, count);
                if (event.kind == 'b') {
                    EXPECT_EQ(begun[size_t(event.r)], -1);
                    begun[size_t(event.r)] = e;
                    ++open;
                    EXPECT_LE(open, 2 * width);
                } else if (event.kind == 's') {
                    EXPECT_GE(begun[size_t(event.r)], 0);
                    EXPECT_EQ(event.first, next[size_t(event.r)]);
                    next[size_t(event.r)] += 64;
                    if (event.r >= width) {
                        EXPECT_GE(ended[size_t(event.r - width)], 0);
                    }
                } else {
                    EXPECT_GE(next[size_t(event.r)], n);
                    ended[size_t(event.r)] = e;
                    ends.push_back(event.r);
                    --open;
                }
            }
            EXPECT_EQ(ends, (std::vector<int> { 0, 1, 2, 3, 4 }));
            for (int r = width; r < count; ++r)
                EXPECT_LT(begun[size_t(r)], ended[size_t(r - width)]) << r;
        }
    }
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
}
