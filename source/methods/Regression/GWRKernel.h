#pragma once
// Which observations enter a local fit of geographically weighted regression and with what
// weight: the neighbours of a location from the source geography's point tree (the location's own
// object first when the location is one of the source objects) and the distance kernels.

#include <QPointF>
#include <QString>
#include <QVector>

enum class GWRKernel { Equal, BisquareAdaptive, BisquareFixed, Gaussian };

// "Bisquare-Adaptive", "Bisquare-Fixed" or "Gaussian"; any other text weighs every row equally.
GWRKernel GWRKernelOf(const QString& text);

// The kernels with a bandwidth fixed over an interval, which may also be searched by cross-validation.
inline bool HasFixedBandwidth(GWRKernel kernel)
{
    return kernel == GWRKernel::BisquareFixed || kernel == GWRKernel::Gaussian;
}

// Bisquare (1 - d²/b²)² inside the bandwidth and 0 from it on, so that weight never grows again
// with distance; Gaussian exp(-d²/b²); 1 for equal weights.
double KernelWeight(GWRKernel kernel, double squaredDistance, double bandwidth);

struct NeighbourRule
{
    bool nearest = true;
    // The nearest count, the location's own object not counted, or the search distance.
    int count = 20;
    double range = 10.0;
};

struct NeighbourSet
{
    QVector<int> ids;
    QVector<double> squaredDistances;
    // The distance of the farthest query hit (the own object not counted), 0 without a hit.
    double farthest = 0.0;
};

class NeighbourGrid;

// Queries the tree at the location, leaving out excludedId (-1 for none); with ownFirst the
// excluded object heads the set at distance 0. Nearest queries keep the points tied with the
// last place. False when the tree does not answer.
bool FindNeighbours(int treeHandle, const QPointF& location, int excludedId, bool ownFirst, const NeighbourRule& rule,
                    NeighbourSet& set);
// The same set, the nearest ones taken from the grid of the tree's points where it answers.
bool FindNeighbours(int treeHandle, const NeighbourGrid* grid, const QPointF& location, int excludedId, bool ownFirst,
                    const NeighbourRule& rule, NeighbourSet& set);
