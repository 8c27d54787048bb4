#pragma once
// One visiting order of the destinations of a sequential Gaussian simulation and the kriging
// systems of its nodes. A node's neighbours (conditioning data and nodes visited before it) and so
// its system depend only on locations and the order, never on simulated values, so the systems of
// a stretch of the order are built on the thread pool. A node's earlier neighbours are the nearest
// of lower rank, equal distances by rank, found in a grid of the first 2^L nodes, L the least level
// that holds every node before it, so that at least half of what a search meets counts; each
// level is built on a thread of its own while the stretches before it are planned. A stretch
// queued ahead is begun as soon as the one before has handed out its last nodes, and settled (its
// nodes that took a node that failed built again without it) once the one before is settled, so
// the pool does not wait for the slowest node of each stretch. The results are the same for any
// number of threads.

#include "EarlierNodeGrid.h"
#include "KrigingCovarianceCache.h"
#include "KrigingSettings.h"
#include "SearchSettings.h"
#include "SimulationDataNeighbours.h"
#include "SimulationNode.h"

#include <QMutex>
#include <QSet>
#include <QString>
#include <QVector>

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <vector>

class SimulationPath
{
public:
    struct Settings
    {
        bool conditional = false;
        // Earlier nodes kept, per sector for sector searches.
        int maxEarlier = 16;
        bool writeMatrix = false;
    };

    // Everything must outlive the path and stay unchanged while it is used. Destinations that the
    // checker of kSettings marks, or without a location, take no part. A conditional path takes
    // each node's data from dataNeighbours when given (found with the same search), else
    // searches them itself.
    SimulationPath(const KrigingSettings& kSettings, const SearchSettings& dataSearch, KrigingCovarianceCache& cache,
                   const Settings& settings, const QVector<int>& order,
                   const SimulationDataNeighbours* dataNeighbours = nullptr);
    ~SimulationPath();
    SimulationPath(const SimulationPath&) = delete;
    SimulationPath& operator=(const SimulationPath&) = delete;

    int Size() const { return mOrder.size(); }
    // Whether the destination takes part in a path of these settings.
    static bool Takes(const KrigingSettings& k, int destination);
    const QVector<int>& Order() const { return mOrder; }

    // The systems of the positions first .. last-1, in order. A node whose earlier neighbours
    // include a node that failed is searched and solved again without it, in order. Throws
    // std::logic_error with a worker's text when one met an internal condition. Not while
    // stretches are queued.
    QVector<SimulationNode> Plan(int first, int last);

    // Queues first .. last-1 to be planned on the pool, after the stretches queued before it,
    // while the caller goes on, for TakePlan; the hook is called here, on the calling thread.
    // Stretches are queued in the order of the path.
    void PlanAhead(int first, int last);
    // The oldest stretch queued and not yet taken, once planned; it stays valid until the next
    // TakePlan. Throws as Plan does.
    const QVector<SimulationNode>& TakePlan();

    // Called before each stretch is planned, with its first position; for tests.
    static void SetPlanHook(std::function<void(int)> hook);

private:
    // Level -> grid of the first 2^level ranks.
    using Grids = std::map<int, std::shared_ptr<const EarlierNodeGrid>>;

    bool Takes(int destination) const;
    // Takes for a destination within range, at its place.
    static bool TakesAt(const KrigingSettings& k, int destination, const QPointF& place);
    void Build(SimulationNode& node, int rank, const QSet<int>& excluded, const Grids& grids) const;
    // The node's data and earlier neighbours, its outcome and values set afresh; false when it
    // takes no system (no place, or too few data), with its outcome set.
    bool Gather(SimulationNode& node, int rank, const QSet<int>& excluded, const Grids& grids) const;
    // A gathered node's system solved and the data's share of its estimate summed.
    void SolveGathered(SimulationNode& node) const;
    // The same for those of two nodes that were gathered, both side by side, to the figures each
    // gets alone.
    void SolveGathered(SimulationNode& first, bool firstGathered, SimulationNode& second, bool secondGathered) const;
    // The data's share of a solved node's estimate.
    void Conclude(SimulationNode& node) const;
    // Asks for the cache lines that building the node reads: the first step (early) two nodes
    // ahead, the second one node ahead.
    void Prefetch(const SimulationNode& node, int rank, bool early, const Grids& grids) const;
    // The node's earlier neighbours, with their destinations and places.
    void FindEarlier(int rank, const QPointF& point, const QSet<int>& excluded, SimulationNode& node,
                     const Grids& grids) const;
    static const EarlierNodeGrid* GridFor(const Grids& grids, int rank);
    // The grids of the levels that first .. last-1 search ready, those below dropped from the
    // path's own (a stretch still searching them keeps its own), and the next level begun.
    Grids PrepareGrids(int first, int last);
    // The grid of the first 2^level nodes, built on a thread of its own.
    std::future<std::unique_ptr<EarlierNodeGrid>> StartGrid(int level) const;
    std::unique_ptr<EarlierNodeGrid> BuildGrid(int level) const;
    // Every grid dropped, once those being built are done.
    void ReleaseGrids();
    // Plan without the hook, into nodes, whose elements keep their buffers for reuse.
    void PlanInto(int first, int last, QVector<SimulationNode>& nodes);
    // Every node of first .. last-1 built on the pool, excluding `excluded`; handedOut is called
    // once the last of them has been taken up by a worker.
    void BuildStretch(int first, int last, QVector<SimulationNode>& nodes, const QSet<int>& excluded,
                      const Grids& grids, const std::function<void()>& handedOut) const;
    // The built nodes that took a node that failed, built again without it, and this stretch's
    // own failures added, in order; `excluded` is what they were built without.
    void Settle(int first, int last, QVector<SimulationNode>& nodes, const QSet<int>& excluded, const Grids& grids);

    const KrigingSettings& kSettings;
    const SearchSettings& mDataSearch;
    KrigingCovarianceCache& mCache;
    const SimulationDataNeighbours* const mDataNeighbours;
    const Settings mSettings;
    const QVector<int> mOrder;
    // The data's scores, which every node's data estimate sums, when the path is conditional.
    const std::vector<double> mDataScores;
    // Level -> grid of the first 2^level ranks, read by the workers of a stretch; and the levels
    // being built for the stretches to come.
    Grids mGrids;
    std::map<int, std::future<std::unique_ptr<EarlierNodeGrid>>> mBuilding;
    // Ranks of nodes that failed, in the stretches settled so far; written only by the stretch
    // being settled, under the lock, and copied under it by a stretch being begun.
    QSet<int> mFailed;
    mutable QMutex mFailedLock;
    // The stretches queued, each planned on a thread of its own, begun once the one before has
    // handed out its nodes and settled once it is settled; not on the pool: the plan fills the
    // pool itself, and a pool thread waiting for the pool could wait for ever when the pool has
    // one thread. Their nodes, the last taken and spare ones keep their buffers from stretch to
    // stretch.
    struct Stretch
    {
        std::shared_future<void> planned;
        std::shared_future<void> handedOut;
        std::unique_ptr<QVector<SimulationNode>> nodes;
    };
    std::deque<Stretch> mQueue;
    std::unique_ptr<QVector<SimulationNode>> mTaken;
    std::vector<std::unique_ptr<QVector<SimulationNode>>> mSpare;
    // Set when the path goes: stretches queued and not yet begun are left unplanned.
    std::atomic<bool> mAbandoned { false };
};
