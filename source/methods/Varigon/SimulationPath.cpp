#include "SimulationPath.h"

#include "KrigingNeighbors.h"

#include <QMutex>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

namespace
{
// The smallest tree holds the first 2^MinLevel nodes.
constexpr int MinLevel = 6;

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
} // namespace

void SimulationPath::SetPlanHook(std::function<void(int)> hook) { PlanHook() = std::move(hook); }

SimulationPath::SimulationPath(const KrigingSettings& kSettings, const SearchSettings& dataSearch,
                               KrigingCovarianceCache& cache, const Settings& settings, const QVector<int>& order,
                               int allNodes)
    : kSettings(kSettings), mDataSearch(dataSearch), mCache(cache), mSettings(settings), mOrder(order),
      mAllNodes(allNodes), mAllNodesFrom(order.size())
{
    if (mAllNodes < 0)
        return;
    mRankOf.resize(kSettings.destPoints.size());
    for (int rank = 0; rank < order.size(); ++rank)
        mRankOf[order[rank]] = rank;
    // From a quarter of the order on, a walk of all destinations meets at most four of them for
    // each earlier one.
    mAllNodesFrom = std::max(1 << MinLevel, order.size() / 4);
}

int SimulationPath::AllNodesTree(const KrigingSettings& k, const SearchSettings& dataSearch)
{
    QVector<QPair<QPointF, int>> points;
    points.reserve(k.destPoints.size());
    for (int d = 0; d < k.destPoints.size(); ++d) {
        const QPointF& p = k.destPoints[d];
        if (k.destChecker.checkId(d) && !std::isnan(p.x()) && !std::isnan(p.y()))
            points.append({ p, d });
    }
    return points.isEmpty() ? -1 : VELT_CreatePointTreeFromPoints(points, dataSearch.rotation);
}

SimulationPath::~SimulationPath()
{
    for (int handle : mTrees)
        VELT_DeletePointTree(handle);
}

bool SimulationPath::Takes(int destination) const
{
    const QPointF p = kSettings.destPoints.value(destination, QPointF(std::nan(""), std::nan("")));
    return kSettings.destChecker.checkId(destination) && !std::isnan(p.x()) && !std::isnan(p.y());
}

void SimulationPath::PrepareTrees(int first, int last)
{
    const int low = LevelOf(std::max(first, 1));
    const int high = LevelOf(std::max(std::min(last, mAllNodesFrom) - 1, 1));
    for (auto it = mTrees.begin(); it != mTrees.end();) {
        if (it.key() < low) {
            VELT_DeletePointTree(it.value());
            it = mTrees.erase(it);
        } else {
            ++it;
        }
    }
    for (int level = low; level <= high; ++level) {
        if (mTrees.contains(level))
            continue;
        const int count = int(std::min<qint64>(qint64(1) << level, mOrder.size()));
        QVector<QPair<QPointF, int>> points;
        points.reserve(count);
        for (int rank = 0; rank < count; ++rank)
            if (Takes(mOrder[rank]))
                points.append({ kSettings.destPoints[mOrder[rank]], rank });
        mTrees.insert(level, points.isEmpty() ? -1 : VELT_CreatePointTreeFromPoints(points, mDataSearch.rotation));
    }
}

int SimulationPath::TreeFor(int rank) const
{
    return rank >= mAllNodesFrom ? mAllNodes : mTrees.value(LevelOf(rank), -1);
}

void SimulationPath::FindEarlier(int rank, const QPointF& point, const QSet<int>& excluded,
                                 QVector<int>& earlier) const
{
    earlier.clear();
    const int tree = TreeFor(rank);
    if (rank == 0 || tree < 0 || mSettings.maxEarlier <= 0)
        return;
    const SearchSettings& s = mDataSearch;
    const QPointF from = s.rotation.Apply(point);
    const double limit = s.radius * s.radius;
    const int sectors = SectorCount(s.searchType);
    const bool byVariogram = s.distanceMetric == SearchSettings::VariogramModel;
    QVector<int> counts(sectors, 0);
    const int wanted = sectors * mSettings.maxEarlier;
    struct Keyed
    {
        double key;
        int rank;
        QPointF at;
    };
    std::vector<Keyed> candidates;
    const auto offer = [&](int candidate, const QPointF& at) {
        const int sector = sectors == 1 ? 0 : PointSector(at.x() - from.x(), at.y() - from.y(), s.searchType);
        if (counts[sector] >= mSettings.maxEarlier)
            return false;
        ++counts[sector];
        earlier.append(candidate);
        return earlier.size() >= wanted;
    };
    void* state = nullptr;
    ptTreeQueryResult hit;
    const QSet<int> none;
    bool more = VELT_GetPointTreeFirstNearestNeighbor(tree, from, none, hit, state);
    while (more && hit.squaredDistance <= limit) {
        const int earlierRank = RankOf(tree, hit.id);
        if (earlierRank < rank && !excluded.contains(earlierRank)) {
            if (byVariogram) {
                const QPointF& q = kSettings.destPoints[mOrder[earlierRank]];
                const double d = std::sqrt(hit.squaredDistance);
                double key = kSettings.model.Variogram(d, std::atan2(q.y() - point.y(), q.x() - point.x()));
                if (key == kSettings.model.Sill())
                    key += d;
                candidates.push_back({ key, earlierRank, hit.point });
            } else if (offer(earlierRank, hit.point)) {
                break;
            }
        }
        more = VELT_GetPointTreeNextNearestNeighbor(tree, none, hit, state);
    }
    VELT_DoneWithPointTreeNearestNeighbors(tree, state);
    if (byVariogram) {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (const Keyed& c : candidates)
            if (offer(c.rank, c.at))
                break;
    }
}

void SimulationPath::Build(SimulationNode& node, int rank, const QSet<int>& excluded) const
{
    node.data.clear();
    node.earlier.clear();
    node.matrixText.clear();
    if (!Takes(node.destination)) {
        node.outcome = SimulationNode::Outcome::None;
        return;
    }
    if (mSettings.conditional && !FindKrigingNeighbors(node.destination, node.point, kSettings, mDataSearch, node.data)) {
        node.outcome = SimulationNode::Outcome::Failed;
        return;
    }
    FindEarlier(rank, node.point, excluded, node.earlier);
    // An earlier node at a datum's place holds nothing the datum does not, and would make the
    // system singular: the datum stays, the node goes.
    if (!node.data.isEmpty())
        node.earlier.erase(std::remove_if(node.earlier.begin(), node.earlier.end(),
                                          [&](int r) {
                                              const QPointF& p = kSettings.destPoints[mOrder[r]];
                                              return std::any_of(node.data.cbegin(), node.data.cend(), [&](int a) {
                                                  const QPointF& q = kSettings.srcPoints[a];
                                                  return q.x() == p.x() && q.y() == p.y();
                                              });
                                          }),
                           node.earlier.end());
    SolveSimulationNode(kSettings, mCache, mOrder, mSettings.writeMatrix, node);
}

QVector<SimulationNode> SimulationPath::Plan(int first, int last)
{
    if (PlanHook())
        PlanHook()(first);
    PrepareTrees(first, last);
    QVector<SimulationNode> nodes(last - first);
    for (int j = first; j < last; ++j) {
        SimulationNode& node = nodes[j - first];
        node.destination = mOrder[j];
        node.point = kSettings.destPoints.value(node.destination);
    }
    QMutex failureLock;
    QString failure;
    const QSet<int> failedBefore = mFailed;
    QVector<int> ranks(last - first);
    for (int j = first; j < last; ++j)
        ranks[j - first] = j;
    QtConcurrent::blockingMap(ranks, [&](const int& rank) {
        try {
            Build(nodes[rank - first], rank, failedBefore);
        } catch (const std::exception& e) {
            QMutexLocker lock(&failureLock);
            if (failure.isEmpty())
                failure = QString::fromUtf8(e.what());
        }
    });
    if (!failure.isEmpty())
        throw std::logic_error(failure.toStdString());
    // A node that failed in this stretch is no neighbour of the later ones.
    for (int j = first; j < last; ++j) {
        SimulationNode& node = nodes[j - first];
        if (mFailed.size() > failedBefore.size() &&
            std::any_of(node.earlier.cbegin(), node.earlier.cend(), [&](int r) { return mFailed.contains(r); }))
            Build(node, j, mFailed);
        if (node.outcome == SimulationNode::Outcome::Failed)
            mFailed.insert(j);
    }
    return nodes;
}
