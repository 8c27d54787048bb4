#include "SimulationPath.h"

#include "KrigingNeighbors.h"
#include "PoolLoop.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// The smallest tree holds the first 2^MinLevel nodes.
constexpr int MinLevel = 6;
// Consecutive ranks that one worker builds in turn.
constexpr int BuildRun = 64;

std::function<void(int)>& PlanHook()
{
    static std::function<void(int)> hook;
    return hook;
}

int SectorCount(int searchType)
{
    return searchType == SearchSettings::Quadrant ? 4 : searchType == SearchSettings::Octant ? 8 : 1;
}

// The level of the tree that holds every rank below this one.
int LevelOf(int rank)
{
    int level = MinLevel;
    while ((qint64(1) << level) < rank)
        ++level;
    return level;
}

// Calls work(i) for every i in 0 .. count-1 on the pool's threads and the calling one, each index
// taken by the first worker free (RunPoolLoop), and handedOut once the last index is taken. Throws
// std::logic_error with the text of the first exception that a call threw, once all are done.
void OnPool(int count, const std::function<void(int)>& work, const std::function<void()>& handedOut)
{
    std::mutex lock;
    std::string failure;
    RunPoolLoop(count, [&](int i) {
        if (i == count - 1 && handedOut)
            handedOut();
        try {
            work(i);
        } catch (const std::exception& e) {
            const std::lock_guard<std::mutex> hold(lock);
            if (failure.empty())
                failure = e.what();
        }
    });
    if (count <= 0 && handedOut)
        handedOut();
    if (!failure.empty())
        throw std::logic_error(failure);
}

// Sets the promise once, from whichever thread comes first, or when it goes.
class OnceSignal
{
public:
    explicit OnceSignal(std::promise<void>& promise) : mPromise(promise) {}
    ~OnceSignal() { operator()(); }
    OnceSignal(const OnceSignal&) = delete;
    OnceSignal& operator=(const OnceSignal&) = delete;
    void operator()()
    {
        if (!mSet.exchange(true))
            mPromise.set_value();
    }

private:
    std::promise<void>& mPromise;
    std::atomic<bool> mSet { false };
};
} // namespace

void SimulationPath::SetPlanHook(std::function<void(int)> hook) { PlanHook() = std::move(hook); }

SimulationPath::SimulationPath(const KrigingSettings& kSettings, const SearchSettings& dataSearch,
                               KrigingCovarianceCache& cache, const Settings& settings, const QVector<int>& order,
                               const SimulationDataNeighbours* dataNeighbours)
    : kSettings(kSettings), mDataSearch(dataSearch), mCache(cache), mDataNeighbours(dataNeighbours),
      mSettings(settings), mOrder(order),
      mDataScores(settings.conditional ? SimulationDataScores(kSettings) : std::vector<double>())
{
}

SimulationPath::~SimulationPath()
{
    // Stretches still queued and grids still being built read this path.
    mAbandoned = true;
    for (const Stretch& stretch : mQueue)
        stretch.planned.wait();
    for (auto& building : mBuilding)
        building.second.wait();
}

bool SimulationPath::Takes(const KrigingSettings& k, int destination)
{
    return destination >= 0 && destination < k.destPoints.size() && TakesAt(k, destination, k.destPoints[destination]);
}

bool SimulationPath::TakesAt(const KrigingSettings& k, int destination, const QPointF& place)
{
    return k.destChecker.checkId(destination) && !std::isnan(place.x()) && !std::isnan(place.y());
}

bool SimulationPath::Takes(int destination) const { return Takes(kSettings, destination); }

SimulationPath::Grids SimulationPath::PrepareGrids(int first, int last)
{
    const int low = LevelOf(std::max(first, 1));
    const int high = LevelOf(std::max(last - 1, 1));
    mGrids.erase(mGrids.begin(), mGrids.lower_bound(low));
    mBuilding.erase(mBuilding.begin(), mBuilding.lower_bound(low));
    // Levels not begun before are built side by side.
    for (int level = low; level <= high; ++level)
        if (!mGrids.count(level) && !mBuilding.count(level))
            mBuilding.emplace(level, StartGrid(level));
    for (int level = low; level <= high; ++level) {
        const auto building = mBuilding.find(level);
        if (building == mBuilding.end())
            continue;
        std::future<std::unique_ptr<EarlierNodeGrid>> grid = std::move(building->second);
        mBuilding.erase(building);
        mGrids[level] = grid.get();
    }
    // The next level, which the stretches after these begin to search, is built while these are
    // planned, so that a path never waits for a large grid built alone.
    const int next = high + 1;
    if (next <= LevelOf(std::max(mOrder.size() - 1, 1)) && !mGrids.count(next) && !mBuilding.count(next))
        mBuilding.emplace(next, StartGrid(next));
    return Grids(mGrids.lower_bound(low), mGrids.upper_bound(high));
}

std::future<std::unique_ptr<EarlierNodeGrid>> SimulationPath::StartGrid(int level) const
{
    return std::async(std::launch::async, [this, level] { return BuildGrid(level); });
}

std::unique_ptr<EarlierNodeGrid> SimulationPath::BuildGrid(int level) const
{
    const int count = int(std::min<qint64>(qint64(1) << level, mOrder.size()));
    const double none = std::nan("");
    std::vector<EarlierNodeGrid::Entry> nodes(size_t(count), { QPointF(none, none), QPointF(), -1 });
    for (int rank = 0; rank < count; ++rank) {
        const int destination = mOrder[rank];
        if (Takes(destination)) {
            const QPointF& place = kSettings.destPoints[destination];
            nodes[size_t(rank)] = { mDataSearch.rotation.Apply(place), place, destination };
        }
    }
    return std::make_unique<EarlierNodeGrid>(nodes);
}

void SimulationPath::ReleaseGrids()
{
    for (auto& building : mBuilding)
        building.second.wait();
    mBuilding.clear();
    mGrids.clear();
}

const EarlierNodeGrid* SimulationPath::GridFor(const Grids& grids, int rank)
{
    const auto it = grids.find(LevelOf(rank));
    return it == grids.end() ? nullptr : it->second.get();
}

void SimulationPath::FindEarlier(int rank, const QPointF& point, const QSet<int>& excluded, SimulationNode& node,
                                 const Grids& grids) const
{
    QVector<int>& earlier = node.earlier;
    earlier.clear();
    node.earlierDestinations.clear();
    node.earlierPlaces.clear();
    const EarlierNodeGrid* grid = GridFor(grids, rank);
    if (rank == 0 || !grid || mSettings.maxEarlier <= 0)
        return;
    const SearchSettings& s = mDataSearch;
    const QPointF from = s.rotation.Apply(point);
    const double limit = s.radius * s.radius;
    const int sectors = SectorCount(s.searchType);
    const bool byVariogram = s.distanceMetric == SearchSettings::VariogramModel;
    if (sectors == 1 && !byVariogram && excluded.isEmpty()) {
        thread_local std::vector<EarlierNodeGrid::Candidate> nearest;
        grid->Nearest(from, rank, limit, mSettings.maxEarlier, nearest);
        earlier.resize(int(nearest.size()));
        node.earlierDestinations.resize(nearest.size());
        node.earlierPlaces.resize(nearest.size());
        for (size_t m = 0; m < nearest.size(); ++m) {
            earlier[int(m)] = nearest[m].rank;
            node.earlierDestinations[m] = nearest[m].destination;
            node.earlierPlaces[m] = nearest[m].place;
        }
        return;
    }
    int counts[8] = {};
    const int wanted = sectors * mSettings.maxEarlier;
    struct Keyed
    {
        double key;
        EarlierNodeGrid::Candidate hit;
    };
    std::vector<Keyed> candidates;
    const auto offer = [&](const EarlierNodeGrid::Candidate& hit) {
        const int sector = sectors == 1 ? 0 : PointSector(hit.at.x() - from.x(), hit.at.y() - from.y(), s.searchType);
        if (counts[sector] >= mSettings.maxEarlier)
            return false;
        ++counts[sector];
        earlier.append(hit.rank);
        node.earlierDestinations.push_back(hit.destination);
        node.earlierPlaces.push_back(hit.place);
        return earlier.size() >= wanted;
    };
    grid->VisitNearest(from, rank, limit, [&](const EarlierNodeGrid::Candidate& hit) {
        if (excluded.contains(hit.rank))
            return false;
        if (!byVariogram)
            return offer(hit);
        const QPointF& q = hit.place;
        const double d = std::sqrt(hit.squaredDistance);
        double key = kSettings.model.Variogram(d, std::atan2(q.y() - point.y(), q.x() - point.x()));
        if (key == kSettings.model.Sill())
            key += d;
        candidates.push_back({ key, hit });
        return false;
    });
    if (byVariogram) {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (const Keyed& c : candidates)
            if (offer(c.hit))
                break;
    }
}

void SimulationPath::Prefetch(const SimulationNode& node, int rank, bool early, const Grids& grids) const
{
    const EarlierNodeGrid* grid = GridFor(grids, rank);
    const bool conditional = mSettings.conditional && mDataNeighbours;
    const QPointF from = mDataSearch.rotation.Apply(node.point);
    if (early) {
        if (grid)
            grid->PrefetchCells(from);
        if (conditional)
            mDataNeighbours->PrefetchStart(node.destination);
    } else {
        if (grid)
            grid->PrefetchNodes(from);
        if (conditional)
            mDataNeighbours->PrefetchList(node.destination);
    }
}

void SimulationPath::Build(SimulationNode& node, int rank, const QSet<int>& excluded, const Grids& grids) const
{
    if (Gather(node, rank, excluded, grids))
        SolveGathered(node);
}

void SimulationPath::SolveGathered(SimulationNode& node) const
{
    SolveSimulationNode(kSettings, mCache, mOrder, mSettings.writeMatrix, node);
    Conclude(node);
}

void SimulationPath::SolveGathered(SimulationNode& first, bool firstGathered, SimulationNode& second,
                                   bool secondGathered) const
{
    if (!firstGathered || !secondGathered) {
        if (firstGathered)
            SolveGathered(first);
        if (secondGathered)
            SolveGathered(second);
        return;
    }
    SolveSimulationNodes(kSettings, mCache, mOrder, mSettings.writeMatrix, first, second);
    Conclude(first);
    Conclude(second);
}

void SimulationPath::Conclude(SimulationNode& node) const
{
    // The data's share is summed here, on the pool, leaving the earlier values to the draws.
    if (node.HasValue()) {
        node.dataEstimate = SimulationNodeDataEstimate(kSettings, node, mDataScores);
        node.hasDataEstimate = true;
    }
}

bool SimulationPath::Gather(SimulationNode& node, int rank, const QSet<int>& excluded, const Grids& grids) const
{
    // A node may come back from an earlier stretch: everything but its buffers starts afresh.
    node.data.clear();
    node.earlier.clear();
    node.earlierDestinations.clear();
    node.earlierPlaces.clear();
    node.weights.clear();
    node.rhs.clear();
    node.matrixText.clear();
    node.sigma = 0.0;
    node.negativeVariance = false;
    node.hasDataEstimate = false;
    node.outcome = SimulationNode::Outcome::None;
    // The node's place, read with it, spares reading the destination's again.
    if (node.destination < 0 || node.destination >= kSettings.destPoints.size()
        || !TakesAt(kSettings, node.destination, node.point)) {
        node.outcome = SimulationNode::Outcome::None;
        return false;
    }
    const bool enoughData =
        !mSettings.conditional
        || (mDataNeighbours ? mDataNeighbours->Find(node.destination, node.data)
                            : FindKrigingNeighbors(node.destination, node.point, kSettings, mDataSearch, node.data));
    if (!enoughData) {
        node.outcome = SimulationNode::Outcome::Failed;
        return false;
    }
    FindEarlier(rank, node.point, excluded, node, grids);
    // An earlier node at a datum's place holds nothing the datum does not, and would make the
    // system singular: the datum stays, the node goes.
    if (!node.data.isEmpty() && !node.earlier.isEmpty()) {
        thread_local std::vector<QPointF> dataPlaces;
        dataPlaces.clear();
        for (int a : node.data)
            dataPlaces.push_back(kSettings.srcPoints[a]);
        int kept = 0;
        for (int m = 0; m < node.earlier.size(); ++m) {
            const QPointF& p = node.earlierPlaces[size_t(m)];
            if (std::any_of(dataPlaces.cbegin(), dataPlaces.cend(),
                            [&](const QPointF& q) { return q.x() == p.x() && q.y() == p.y(); }))
                continue;
            node.earlier[kept] = node.earlier[m];
            node.earlierDestinations[size_t(kept)] = node.earlierDestinations[size_t(m)];
            node.earlierPlaces[size_t(kept)] = p;
            ++kept;
        }
        node.earlier.resize(kept);
        node.earlierDestinations.resize(size_t(kept));
        node.earlierPlaces.resize(size_t(kept));
    }
    return true;
}

QVector<SimulationNode> SimulationPath::Plan(int first, int last)
{
    if (PlanHook())
        PlanHook()(first);
    QVector<SimulationNode> nodes;
    PlanInto(first, last, nodes);
    return nodes;
}

void SimulationPath::PlanAhead(int first, int last)
{
    if (PlanHook())
        PlanHook()(first);
    std::unique_ptr<QVector<SimulationNode>> nodes;
    if (mSpare.empty()) {
        nodes = std::make_unique<QVector<SimulationNode>>();
    } else {
        nodes = std::move(mSpare.back());
        mSpare.pop_back();
    }
    // A stretch is begun once the one before has handed out its nodes, which also orders their
    // grids, without the failures that the one before has yet to settle; it is settled once the
    // one before is, and a failure there is this stretch's too.
    const std::shared_future<void> before = mQueue.empty() ? std::shared_future<void>() : mQueue.back().planned;
    const std::shared_future<void> beforeHandedOut =
        mQueue.empty() ? std::shared_future<void>() : mQueue.back().handedOut;
    const auto handing = std::make_shared<std::promise<void>>();
    std::shared_future<void> handedOut = handing->get_future().share();
    QVector<SimulationNode>* const into = nodes.get();
    std::shared_future<void> planned =
        std::async(std::launch::async, [this, before, beforeHandedOut, handing, first, last, into] {
            OnceSignal handed(*handing);
            if (beforeHandedOut.valid())
                beforeHandedOut.wait();
            if (mAbandoned)
                return;
            const Grids grids = PrepareGrids(first, last);
            QSet<int> excluded;
            {
                const QMutexLocker lock(&mFailedLock);
                excluded = mFailed;
            }
            BuildStretch(first, last, *into, excluded, grids, [&handed] { handed(); });
            handed();
            if (before.valid())
                before.get();
            Settle(first, last, *into, excluded, grids);
            if (last >= mOrder.size())
                ReleaseGrids();
        }).share();
    mQueue.push_back({ std::move(planned), std::move(handedOut), std::move(nodes) });
}

const QVector<SimulationNode>& SimulationPath::TakePlan()
{
    if (mQueue.empty())
        throw std::logic_error("No stretch of the path is being planned");
    Stretch stretch = std::move(mQueue.front());
    mQueue.pop_front();
    stretch.planned.get();
    if (mTaken)
        mSpare.push_back(std::move(mTaken));
    mTaken = std::move(stretch.nodes);
    return *mTaken;
}

void SimulationPath::PlanInto(int first, int last, QVector<SimulationNode>& nodes)
{
    const Grids grids = PrepareGrids(first, last);
    const QSet<int> excluded = mFailed;
    BuildStretch(first, last, nodes, excluded, grids, {});
    Settle(first, last, nodes, excluded, grids);
    // A path planned to its end searches no grid again.
    if (last >= mOrder.size())
        ReleaseGrids();
}

void SimulationPath::BuildStretch(int first, int last, QVector<SimulationNode>& nodes, const QSet<int>& excluded,
                                  const Grids& grids, const std::function<void()>& handedOut) const
{
    nodes.resize(last - first);
    for (int j = first; j < last; ++j) {
        SimulationNode& node = nodes[j - first];
        node.destination = mOrder[j];
        node.point = kSettings.destPoints.value(node.destination);
    }
    // Each worker builds runs of consecutive ranks, two nodes at a time, asking ahead for what the
    // next nodes' searches read: the nodes lie far apart, and what they read would otherwise come
    // from memory.
    const int runs = (last - first + BuildRun - 1) / BuildRun;
    OnPool(
        runs,
        [&](int run) {
        const int start = first + run * BuildRun;
        const int end = std::min(last, start + BuildRun);
        const auto gather = [&](int rank) {
            if (rank + 2 < end)
                Prefetch(nodes[rank + 2 - first], rank + 2, true, grids);
            if (rank + 1 < end)
                Prefetch(nodes[rank + 1 - first], rank + 1, false, grids);
            return Gather(nodes[rank - first], rank, excluded, grids);
        };
        for (int rank = start; rank < end; rank += 2) {
            SimulationNode& one = nodes[rank - first];
            const bool oneGathered = gather(rank);
            if (rank + 1 == end) {
                if (oneGathered)
                    SolveGathered(one);
                break;
            }
            const bool twoGathered = gather(rank + 1);
            SolveGathered(one, oneGathered, nodes[rank + 1 - first], twoGathered);
        }
        },
        handedOut);
}

void SimulationPath::Settle(int first, int last, QVector<SimulationNode>& nodes, const QSet<int>& excluded,
                            const Grids& grids)
{
    const auto tookFailed = [&](const SimulationNode& node) {
        return std::any_of(node.earlier.cbegin(), node.earlier.cend(), [&](int r) { return mFailed.contains(r); });
    };
    // Failures settled before this stretch that it was built without knowing: the nodes that took
    // one are built again, side by side, since none of them depends on another.
    if (mFailed.size() > excluded.size()) {
        QVector<int> stale;
        for (int j = first; j < last; ++j)
            if (tookFailed(nodes[j - first]))
                stale.append(j);
        OnPool(stale.size(), [&](int i) { Build(nodes[stale[i] - first], stale[i], mFailed, grids); }, {});
    }
    // A node that failed in this stretch is no neighbour of the later ones.
    const int settledBefore = mFailed.size();
    for (int j = first; j < last; ++j) {
        SimulationNode& node = nodes[j - first];
        if (mFailed.size() > settledBefore && tookFailed(node))
            Build(node, j, mFailed, grids);
        if (node.outcome == SimulationNode::Outcome::Failed) {
            const QMutexLocker lock(&mFailedLock);
            mFailed.insert(j);
        }
    }
}
