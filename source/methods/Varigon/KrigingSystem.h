#pragma once
// The kriging system of one destination block: a block is one destination point, or the
// destinations inside one source object, which share one neighbourhood and so one kriging matrix;
// each destination only adds right-hand-side columns to the one solve. Runs on many workers at
// once; it reads the settings and the sources and writes only the block's output record.

#include "KrigingCovarianceCache.h"
#include "KrigingSettings.h"
#include "KrigingSolver.h"
#include "NeighborCovariances.h"
#include "OrdinaryKrigingFactor.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <mutex>
#include <vector>

// The results of one block, by position of the destination in the block.
struct KrigingOutput
{
    KrigingOutput() = default;
    // One slot per destination; trendCount inner vectors for the trend coefficients (intercept
    // first) and structureCount for the spatial components.
    KrigingOutput(int destinations, int trendCount, int structureCount);
    // Every slot 0 again, with no missing ids, no report and not singular, as constructed.
    void Clear();

    QVector<double> estimates;
    QVector<double> variances;
    QVector<double> meanEstimates;
    QVector<double> meanVariances;
    QVector<QVector<double>> trendEstimates;
    QVector<QVector<double>> trendVariances;
    QVector<QVector<double>> componentEstimates;
    QVector<QVector<double>> componentVariances;
    // Destination ids that got no value.
    QVector<int> missing;
    // Set when the block's system was singular or too ill-conditioned to solve.
    bool singular = false;
    QString report;
};

// The frame of the trend terms of one block: coordinates are taken from the block's location and
// in units of the farthest neighbour's offset from it along either axis, so that the terms of the
// neighbours lie within [-1, 1] whatever the coordinates' origin, and a search that reaches the
// same neighbours gives the same system whatever its radius.
struct TrendFrame
{
    QPointF origin;
    double scale = 1.0;
};
TrendFrame TrendFrameOf(const KrigingSettings& kSettings, const QPointF& blockLocation, const QVector<int>& neighbors);
// The frame of a neighbourhood alone, from the centre of its neighbours' bounding box: with it
// every destination of the neighbourhood shares one system. It stands for the block's frame where
// the estimates and variances do not depend on the frame's origin (NeighborhoodTrendFrameApplies).
TrendFrame NeighborhoodTrendFrame(const KrigingSettings& kSettings, const QVector<int>& neighbors);
// Whether a trend system may take its neighbourhood's frame for its block's: the terms span the
// same functions about any origin (a square or product term comes with the plain terms of its
// coordinates), and no trend coefficient, which is one of the frame, is written.
bool NeighborhoodTrendFrameApplies(const KrigingSettings& kSettings);
// Term code 0 X, 1 Y, 2 X-X, 3 X-Y, 4 Y-Y at the point, in the frame.
double TrendTerm(int code, const TrendFrame& frame, const QPointF& point);
// The power of the coordinate unit in a term: 1 for X and Y, 2 for the others.
int TrendTermDegree(int code);

// The constraint scale: the sill, or the sill substitute for a model without one.
double ConstraintScale(const KrigingSettings& kSettings);

// The neighbour covariances into the upper-left n x n block; false as soon as one cannot be had.
// With kept, pairs of the worker's last system are taken from it, and this system's are kept.
bool FillKrigingMatrix(const QVector<int>& neighbors, KrigingCovarianceCache& cache, velt_matrix& krigingMatrix,
                       NeighborCovariances* kept = nullptr);
// Entries 0 .. n-1: neighbour to destination; false when one cannot be had (it would enter the
// system as a number).
bool FillKrigingVector(const KrigingSettings& kSettings, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                       int destination, velt_vector& krigingVector);
// The same into n plain values.
bool FillKrigingVector(const KrigingSettings& kSettings, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                       int destination, double* krigingVector);

// With kept, as FillKrigingMatrix.
bool BuildSimpleKrigingMatrix(const KrigingSettings& kSettings, const QVector<int>& neighbors,
                              KrigingCovarianceCache& cache, velt_matrix& krigingMatrix,
                              NeighborCovariances* kept = nullptr);
bool BuildOrdinaryKrigingMatrix(const KrigingSettings& kSettings, const QVector<int>& neighbors,
                                KrigingCovarianceCache& cache, velt_matrix& krigingMatrix,
                                NeighborCovariances* kept = nullptr);
bool BuildTrendKrigingMatrix(const KrigingSettings& kSettings, const QVector<int>& neighbors,
                             KrigingCovarianceCache& cache, const TrendFrame& frame, velt_matrix& krigingMatrix,
                             NeighborCovariances* kept = nullptr);
// driftScales: the factor of each drift row, from the block's first usable destination.
bool BuildDriftKrigingMatrix(const KrigingSettings& kSettings, const QVector<int>& neighbors,
                             KrigingCovarianceCache& cache, const QVector<double>& driftScales,
                             velt_matrix& krigingMatrix, NeighborCovariances* kept = nullptr);

bool BuildSimpleKrigingVector(const KrigingSettings& kSettings, const QVector<int>& neighbors,
                              KrigingCovarianceCache& cache, int destination, velt_vector& krigingVector);
bool BuildOrdinaryKrigingVector(const KrigingSettings& kSettings, const QVector<int>& neighbors,
                                KrigingCovarianceCache& cache, int destination, velt_vector& krigingVector);
bool BuildTrendKrigingVector(const KrigingSettings& kSettings, const QVector<int>& neighbors,
                             KrigingCovarianceCache& cache, int destination, const TrendFrame& frame,
                             velt_vector& krigingVector);
bool BuildDriftKrigingVector(const KrigingSettings& kSettings, const QVector<int>& neighbors,
                             KrigingCovarianceCache& cache, int destination, const QVector<double>& driftScales,
                             velt_vector& krigingVector);

// s / |g| per drift, g the destination's drift value; s when g is 0.
QVector<double> DriftScales(const KrigingSettings& kSettings, int destination);

// The kriging variance in its simple-kriging form: for simple kriging C(v,v) - sum of weight times
// covariance (plus the local mean's variance L for type 3); for the other types the weights are
// those of the neighbour covariances alone. False when that system cannot be solved.
bool SimpleKrigingVariance(int krigingType, const velt_matrix& krigingMatrix, const velt_vector& rhs,
                           const velt_vector& weights, double destinationVariance, int nNeighbors,
                           double localMeanVariance, double& variance);

struct EverySourceSystem;

// The factorization of the last block a worker solved, reused while the next block has the same
// matrix (the same neighbours, and the same drift scales).
struct KrigingSystemCache
{
    // The system of the neighbourhood of every source, shared with the other workers of the
    // interval; not owned, null when there is none.
    EverySourceSystem* everySource = nullptr;
    // How many kriging systems this worker set up, as KrigingDestinationLoop::FactoredSystems
    // counts them.
    int factored = 0;
    int krigingType = -1;
    QVector<int> neighbors;
    QVector<double> driftScales;
    velt_matrix matrix;
    KrigingFactorization factorization;
    bool solvable = false;
    // The neighbour covariances of the last system built, for the next one.
    NeighborCovariances covariances;
    // The last ordinary kriging neighbourhood offered to its covariances' factor, and whether
    // the factor stood for it.
    // A copy of its own: a shared list would be copied again by the caller's next change to it.
    std::vector<int> factorNeighbors;
    bool factorTried = false;
    bool factorStands = false;
    OrdinaryKrigingFactor factor;
    // Buffers of the factor's systems, kept from one to the next.
    std::vector<double> factorCovariances;
    std::vector<double> factorValues;
    std::vector<double> factorRightHandSide;
    std::vector<double> factorPlaces;
};

// The system of the neighbourhood that holds every source, built and factored once for all the
// workers of one interval: the first worker to meet that neighbourhood prepares it under the
// lock, the others read it, so that a global neighbourhood is factored once whatever the number
// of threads, and every destination is solved by one factorization.
struct EverySourceSystem
{
    // sources: how many sources a neighbourhood can hold at most.
    explicit EverySourceSystem(int sources) : sources(sources) {}
    const int sources;
    std::mutex mutex;
    // Set once the system stands for `system.neighbors`; it changes no more.
    bool taken = false;
    KrigingSystemCache system;
};

// Builds and solves the block's system and writes every destination's values into the output;
// destinations that get none are listed in its missing ids. False, every destination missing,
// when the system cannot be built or solved; the output is then marked singular when the
// system was built and the solve refused it. Throws std::logic_error for an unknown kriging type.
bool KrigeDestinationBlock(const KrigingSettings& kSettings, KrigingCovarianceCache& cache,
                           const QVector<int>& destinations, const QPointF& blockLocation,
                           const QVector<int>& neighbors, KrigingOutput& output, KrigingSystemCache* reuse = nullptr);
