#pragma once
// One visiting order of the destinations of a sequential Gaussian simulation and the kriging
// systems of its nodes. A node's neighbours (conditioning data and nodes visited before it) and so
// its system depend only on locations and the order, never on simulated values, so the systems of
// a stretch of the order are built on the thread pool. A node's earlier neighbours are those of
// lower rank met on a nearest-first walk of a point tree: early in the order a tree of the first
// 2^L nodes, L the least level that holds every node before it, so that at least half of what the
// walk meets counts; later the tree of all destinations, which one interval's paths share. The
// results are the same for any number of threads.

#include "KrigingCovarianceCache.h"
#include "KrigingSettings.h"
#include "SearchSettings.h"
#include "SimulationNode.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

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
    // checker of kSettings marks, or without a location, take no part. allNodes: a tree of every
    // destination that takes part (ids the destination indices, through the search's matrix), or
    // -1 to use only trees of the path's own.
    SimulationPath(const KrigingSettings& kSettings, const SearchSettings& dataSearch, KrigingCovarianceCache& cache,
                   const Settings& settings, const QVector<int>& order, int allNodes = -1);

    // The tree of every destination that takes part, for allNodes; -1 when none does. The caller
    // deletes it.
    static int AllNodesTree(const KrigingSettings& kSettings, const SearchSettings& dataSearch);
    ~SimulationPath();
    SimulationPath(const SimulationPath&) = delete;
    SimulationPath& operator=(const SimulationPath&) = delete;

    int Size() const { return mOrder.size(); }
    const QVector<int>& Order() const { return mOrder; }

    // The systems of the positions first .. last-1, in order. A node whose earlier neighbours
    // include a node that failed is searched and solved again without it, in order. Throws
    // std::logic_error with a worker's text when one met an internal condition.
    QVector<SimulationNode> Plan(int first, int last);

    // Called before each stretch is planned, with its first position; for tests.
    static void SetPlanHook(std::function<void(int)> hook);

private:
    bool Takes(int destination) const;
    void Build(SimulationNode& node, int rank, const QSet<int>& excluded) const;
    void FindEarlier(int rank, const QPointF& point, const QSet<int>& excluded, QVector<int>& earlier) const;
    // The rank of a tree's id: the id itself in the path's trees, the destination's in that of all.
    int RankOf(int tree, int id) const { return tree == mAllNodes ? mRankOf[id] : id; }
    int TreeFor(int rank) const;
    void PrepareTrees(int first, int last);

    const KrigingSettings& kSettings;
    const SearchSettings& mDataSearch;
    KrigingCovarianceCache& mCache;
    const Settings mSettings;
    const QVector<int> mOrder;
    const int mAllNodes;
    // Rank of each destination in the order.
    QVector<int> mRankOf;
    // Ranks from here on walk the tree of all destinations.
    int mAllNodesFrom;
    // Tree level -> handle; ids in a tree are ranks.
    QMap<int, int> mTrees;
    QSet<int> mFailed;
};
