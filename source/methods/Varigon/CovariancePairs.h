#pragma once
// Pair tables of discretization points and their weighted mean covariance: the covariance of two
// supports is the mean of the point covariances over every pair of their points.

#include "KrigingModel.h"
#include "KrigingSettings.h"

#include <QVector>

struct PointPair
{
    double distance = 0.0;
    // From the pair's first point to its second, radians.
    double angle = 0.0;
    double weight = 0.0;
};

using PairTable = QVector<PointPair>;

// The n (n + 1) / 2 pairs of one support with itself, in a table of n^2 entries whose rest weighs 0:
// the diagonal at half weight, so that the mean equals the mean over all n^2 ordered pairs. False
// for no points.
bool BuildPairTable(const Discretization& points, PairTable& pairs);

// The pairs of a raster cell's point template. In offset mode (either flag set) every ordered pair
// (i, j) with j shifted by the offset, weight 1, and the least and greatest distance; otherwise the
// n (n + 1) / 2 pairs of the template with itself, 0.5 on the diagonal and 1 elsewhere whatever the
// points weigh, with least and greatest 0. The table holds exactly the pairs written.
void BuildTemplatePairTable(const Discretization& points, bool offsetX, bool offsetY, const QPointF& offset,
                            PairTable& pairs, double& least, double& greatest);

// Every pair of the first support's points (outer) with the second's (inner), the second shifted
// by the offset; the least and greatest distance come back.
void BuildPointPairs(const Discretization& first, const Discretization& second, const QPointF& offset, PairTable& pairs,
                     double& least, double& greatest);

// The weighted mean covariance of the table for the structure (-1: the whole model). Pairs at or
// beyond the cut-off add nothing but their weight; a table wholly beyond it is 0 at once. -1 for
// a table without weight.
double AveragePairCovariance(const KrigingModel& model, const PairTable& pairs, double least, double greatest,
                             int structure);

// The mean covariance between two supports without a table, first outer, second inner, the second
// shifted by the offset; -1 when either has no weight.
double MeanCovariance(const KrigingModel& model, const Discretization& first, const Discretization& second,
                      const QPointF& offset, int structure);
// The same between a point and a support.
double MeanCovariance(const KrigingModel& model, const QPointF& point, const Discretization& support,
                      const QPointF& offset, int structure);
