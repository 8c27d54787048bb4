#pragma once
// One visiting order of the destinations of a sequential Gaussian simulation and the kriging
// systems of its nodes. A node's neighbours (conditioning data and nodes visited before it) and so
// its system depend only on locations and the order, never on simulated values, so the systems of
// a stretch of the order are built on the thread pool, and each node's earlier neighbours are
// found in a point tree of the first 2^L nodes of the order, L the least level that holds every
// node before it, asked for ranks below the node's own. The results are the same for any number
// of threads.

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
    // checker of kSettings marks, or without a location, take no part.
    SimulationPath(const KrigingSettings& kSettings, const SearchSettings& dataSearch, KrigingCovarianceCache& cache,
                   const Settings& settings, const QVector<int>& order);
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
    int TreeFor(int rank) const;
    void PrepareTrees(int first, int last);

    const KrigingSettings& kSettings;
    const SearchSettings& mDataSearch;
    KrigingCovarianceCache& mCache;
    const Settings mSettings;
    const QVector<int> mOrder;
    // Tree level -> handle; ids in a tree are ranks.
    QMap<int, int> mTrees;
    QSet<int> mFailed;
};
