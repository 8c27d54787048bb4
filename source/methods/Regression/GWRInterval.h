#pragma once
// What the local fits of one time interval of geographically weighted regression share: the
// source rows, the model's layout, the kernel and neighbour rule, the source geography's point
// tree and the source objects' locations; and the run of per-location work on the thread pool in
// waves, the caller polled between waves.

#include "GWRKernel.h"
#include "GWRLocalFit.h"

#include <QPointF>
#include <QVector>

#include <functional>

struct GWRInterval
{
    const GWRSourceRows* rows = nullptr;
    const GWRModelLayout* layout = nullptr;
    GWRKernel kernel = GWRKernel::Equal;
    NeighbourRule rule;
    int tree = -1;
    // The tree's points in buckets for the nearest queries; null when the tree alone answers.
    const NeighbourGrid* grid = nullptr;
    // The location of every source object at the interval's time; hasPoint false where it has none.
    QVector<QPointF> sourcePoints;
    QVector<bool> sourceHasPoint;
};

// The neighbour rows of one design, the numeric variables' values in each (NaN where missing).
using VariableRows = std::function<QVector<QVector<double>>(const LocalDesign&)>;

// The local fit at a location: its neighbours (its own object ownId first, -1 for none), their
// design, the kernel weights of the bandwidth (of the farthest neighbour for the adaptive
// kernel), the fit and its values; variables, when given, for the variables' statistics.
LocalValues FitAtLocation(const GWRInterval& interval, const QPointF& location, int ownId, double bandwidth,
                          const VariableRows& variables);

// Calls work(i) for every i below count on the thread pool; every index is done by one call
// independent of the others, so results do not depend on the number of threads. poll(done) runs
// on the calling thread after each wave; when it returns false the run stops there (false).
bool RunInWaves(int count, const std::function<void(int)>& work, const std::function<bool(int done)>& poll);

// The indices of points in Z order over their bounding box (points that are not finite last), so
// that consecutive locations lie near each other: a thread's neighbour search then starts from
// the last one's reach. Work done in this order gives the same results as in index order.
QVector<int> NearbyFirstOrder(const QVector<QPointF>& points);
