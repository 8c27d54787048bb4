#pragma once
// Besag and Newell's clusters of one interval: every valid location with its nearest neighbours
// until their cases reach k, the neighbours at the distance of the last one taken joining too;
// the cluster's P value is the Poisson probability of k or more cases in its population at the
// overall rate. The randomized runs count the significant clusters of drawn case counts without
// the rule for equal distances.

#include "CaseSlice.h"
#include "WeightedCluster.h"

#include <QPointF>
#include <QVector>

#include <functional>
#include <vector>

class BesagNewellClusters
{
public:
    using Progress = std::function<bool(int, int)>;

    BesagNewellClusters(CaseSlice& slice, int k, double alpha);

    // The observed clusters. A location whose Poisson probability fails is marked missing in the
    // slice and sets the failure flag. False when the user cancelled.
    bool Build(int treeHandle, const QVector<QPointF>& locations, const Progress& progress);

    const QVector<WeightedCluster>& Clusters() const { return mClusters; }
    const QVector<int>& Sizes() const { return mSizes; }
    const QVector<double>& PValues() const { return mPValues; }
    int SignificantCount() const { return mSignificant; }
    bool PoissonFailed() const { return mPoissonFailed; }

    // P(at least k cases) for the population at the overall rate; false when it cannot be found.
    bool TailProbability(double population, double& p) const;

private:
    CaseSlice& mSlice;
    int mK;
    double mAlpha;
    double mRate;
    QVector<WeightedCluster> mClusters;
    QVector<int> mSizes;
    QVector<double> mPValues;
    int mSignificant = 0;
    bool mPoissonFailed = false;
};

// The significant clusters of randomized case counts, location by location, over the neighbour
// order of each location read once from the point tree and kept for every later run.
class RandomizedClusterCounter
{
public:
    RandomizedClusterCounter(const BesagNewellClusters& observed, const CaseSlice& slice, int treeHandle,
                             const QVector<QPointF>& locations, int k, double alpha);

    // Adds to significant[b] the significant clusters of run b among the locations first..end-1;
    // sets failed[b] when a Poisson probability could not be found. Safe from several threads for
    // disjoint location ranges.
    void Count(const QVector<QVector<int>>& counts, int first, int end, QVector<int>& significant,
               QVector<char>& failed);

private:
    // The location's neighbours that take part, nearest first, at least `needed` of them when there
    // are that many.
    const QVector<int>& Order(int location, int needed);
    signed char Verdict(int location, int taken, double population);

    struct Neighbours
    {
        QVector<int> ids;
        // By the number of neighbours a cluster takes: whether it is significant (1), not (0), its
        // probability failed (2) or is not known yet (-1). The cluster's population, and so its
        // verdict, depends on that number only.
        std::vector<signed char> verdicts;
        // Hits of the walk read so far, missing ones included.
        int walked = 0;
        bool complete = false;
    };

    const BesagNewellClusters& mObserved;
    const CaseSlice& mSlice;
    int mTree;
    const QVector<QPointF>& mLocations;
    int mK;
    double mAlpha;
    std::vector<Neighbours> mOrders;
};
