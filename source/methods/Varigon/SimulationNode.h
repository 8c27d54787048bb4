#pragma once
// The kriging system of one node of a sequential Gaussian simulation: its neighbours among the
// conditioning data and among the nodes simulated before it, the weights of both, and the
// standard deviation that its value is drawn with. A node's system depends only on locations, so
// many are built at once; the values follow later, in visiting order.

#include "KrigingCovarianceCache.h"
#include "KrigingSettings.h"

#include <QPointF>
#include <QString>
#include <QVector>

#include <vector>

struct SimulationNode
{
    enum class Outcome {
        // Not yet built, or without a location: no value.
        None,
        Solved,
        // Fewer neighbours than the unbiasedness terms need: simple kriging around the mean.
        SimpleFallback,
        // The system could not be built or solved, or too few data were found: no value.
        Failed,
    };

    int destination = -1;
    QPointF point;
    QVector<int> data;
    // Visiting ranks (path positions) of the earlier nodes, nearest first.
    QVector<int> earlier;
    // Their destination indices and places, when the search that found them gave them; empty
    // otherwise, and then looked up through the order.
    std::vector<int> earlierDestinations;
    std::vector<QPointF> earlierPlaces;
    // The data's share of the estimate, when hasDataEstimate: the sum over the data, in their
    // order, of weight times value (less the local mean), made before the values are drawn.
    double dataEstimate = 0.0;
    bool hasDataEstimate = false;
    // One weight per neighbour, data first.
    std::vector<double> weights;
    // The neighbour covariances with the node, data first; kept for the matrix file.
    std::vector<double> rhs;
    double sigma = 0.0;
    Outcome outcome = Outcome::None;
    // The kriging variance came out below 0: the value is the estimate alone.
    bool negativeVariance = false;
    // The kriging-matrix block of the matrix file, when one is written.
    QString matrixText;

    bool HasValue() const { return outcome == Outcome::Solved || outcome == Outcome::SimpleFallback; }
};

// Builds and solves the node's system for the kriging type of the settings (0 simple, 1 ordinary,
// 2 trend, 3 simple with local means, 4 external drift). earlierNodes maps the node's earlier
// ranks to destination indices. Ordinary, trend and drift systems with fewer neighbours than
// their unbiasedness terms fall back to simple kriging around the mean; the variance drawn from
// is the simple-kriging variance of the same neighbours. Throws std::logic_error "Invalid
// estimation type" for another type.
void SolveSimulationNode(const KrigingSettings& kSettings, KrigingCovarianceCache& cache,
                         const QVector<int>& destinationOfRank, bool writeMatrix, SimulationNode& node);

// Both nodes as SolveSimulationNode solves each, to the same figures: two point systems of one
// size without unbiasedness rows are factored and solved side by side, the chains of one running
// in the gaps of the other's; others, one after the other.
void SolveSimulationNodes(const KrigingSettings& kSettings, KrigingCovarianceCache& cache,
                          const QVector<int>& destinationOfRank, bool writeMatrix, SimulationNode& first,
                          SimulationNode& second);

// The data's share of the node's estimate, which the values simulated so far do not change.
double SimulationNodeDataEstimate(const KrigingSettings& kSettings, const SimulationNode& node);

// Each datum's value less its local mean under simple kriging with local means, by source index,
// read once for the many nodes that sum them; NaN where the value is not a number or cannot be read.
std::vector<double> SimulationDataScores(const KrigingSettings& kSettings);
// The data's share as above, to the same bits, from the scores; from the settings where a score is
// NaN, so that what cannot be read fails as it would there.
double SimulationNodeDataEstimate(const KrigingSettings& kSettings, const SimulationNode& node,
                                  const std::vector<double>& scores);

// The node's estimate from the data and the values simulated so far (by destination index).
double SimulationNodeEstimate(const KrigingSettings& kSettings, const SimulationNode& node,
                              const QVector<int>& destinationOfRank, const QVector<double>& values);

// The covariance at lag 0 of a destination: a block's mean covariance over its points, a raster
// cell's over the cell's grid, the model's sill (or its substitute) at a point. Negative when a
// block has no points.
double SimulationPointVariance(const KrigingSettings& kSettings, int destination);

// Divides every structure's contribution by the model's sill; a model with a power structure, or
// without a positive sill, is left alone (false).
bool RescaleModelToUnitSill(VariogramModelAtTProps& model);

// The data block of the matrix file for the node in one realization.
QString SimulationNodeDataText(const KrigingSettings& kSettings, const SimulationNode& node,
                               const QVector<int>& destinationOfRank, const QVector<double>& values);
