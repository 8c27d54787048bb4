/*
 * Averages a model's covariance over pairs of weighted points, in two ways. The Build functions
 * store each pair's distance, angle and weight in a table that AveragePairCovariance can use again
 * for the whole model or one structure, while MeanCovariance computes the geometry as it goes.
 * Both divide by the summed weights and return -1 when there is no positive weight to divide by.
 */
#include "CovariancePairs.h"

#include <cmath>

// Pairs a point set with itself, each unordered pair once. The diagonal gets half weight, so the
// table sums to half of the full square and the average is unchanged: two points of weight 1 with
// covariance 10 at distance 0 and 4 between them give (5 + 4 + 5) / 2 = 7, as does (10 + 4 + 4 +
// 10) / 4.
bool BuildPairTable(const Discretization& points, PairTable& pairs)
{
    const int n = points.size();
    pairs.clear();
    if (n == 0)
        return false;
    // The loops write only the first n * (n + 1) / 2 entries, 6 of 9 for three points.
    pairs.resize(n * n);
    int k = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            const DiscretizationPoint& p = points[i];
            const DiscretizationPoint& q = points[j];
            if (i == j)
                pairs[k++] = { 0.0, 0.0, 0.5 * p.weight * p.weight };
            else
                pairs[k++] = { std::hypot(q.x - p.x, q.y - p.y), std::atan2(q.y - p.y, q.x - p.x),
                               p.weight * q.weight };
        }
    return true;
}

void BuildTemplatePairTable(const Discretization& points, bool offsetX, bool offsetY, const QPointF& offset,
                            PairTable& pairs, double& least, double& greatest)
{
    // With an offset, going from s to t is not the reverse of going from t to s, so the full
    // square of pairs is needed and the half table does not apply.
    if (offsetX || offsetY) {
        BuildPointPairs(points, points, offset, pairs, least, greatest);
        for (PointPair& pair : pairs)
            pair.weight = 1.0;
        return;
    }
    // Each point is paired with itself here, so the least distance is 0, and AveragePairCovariance
    // will not take its shortcut for distant pairs.
    least = greatest = 0.0;
    Discretization unweighted = points;
    for (DiscretizationPoint& point : unweighted)
        point.weight = 1.0;
    BuildPairTable(unweighted, pairs);
    const int n = points.size();
    // Cuts the table to the entries BuildPairTable filled.
    pairs.resize(n * (n + 1) / 2);
}

void BuildPointPairs(const Discretization& first, const Discretization& second, const QPointF& offset, PairTable& pairs,
                     double& least, double& greatest)
{
    pairs.clear();
    pairs.reserve(first.size() * second.size());
    // The opposite extremes let the first pair set both bounds. If either set is empty they stay
    // as they are, with least above greatest.
    least = HUGE_VAL;
    greatest = -HUGE_VAL;
    for (const DiscretizationPoint& s : first)
        for (const DiscretizationPoint& t : second) {
            const double dx = t.x + offset.x() - s.x;
            const double dy = t.y + offset.y() - s.y;
            const double d = std::hypot(dx, dy);
            least = std::min(least, d);
            greatest = std::max(greatest, d);
            pairs.append({ d, std::atan2(dy, dx), s.weight * t.weight });
        }
}

double AveragePairCovariance(const KrigingModel& model, const PairTable& pairs, double least, double, int structure)
{
    // A negative structure means the whole model, here and in the covariance calls.
    const double cutoff = structure < 0 ? model.Cutoff() : model.StructureCutoff(structure);
    double weights = 0.0;
    for (const PointPair& pair : pairs)
        weights += pair.weight;
    // Tested before the cutoff, so that a table without weight gives -1 even when its points are
    // far apart.
    if (!(weights > 0.0))
        return -1.0;
    // If the nearest pair is already at the cutoff, so are all the others, and the sum can be
    // skipped. The test for least above 0 sends coincident points through the sum even with a
    // cutoff of 0.
    if (least >= cutoff && least > 0.0)
        return 0.0;
    double sum = 0.0;
    for (const PointPair& pair : pairs)
        if (pair.weight != 0.0)
            sum += pair.weight * model.Covariance(structure, pair.distance, pair.angle);
    return sum / weights;
}

double MeanCovariance(const KrigingModel& model, const Discretization& first, const Discretization& second,
                      const QPointF& offset, int structure)
{
    // Without anisotropy the direction does not matter, and its arc tangent costs as much as the rest.
    const bool directed = model.IsAnisotropic();
    double sum = 0.0;
    double weights = 0.0;
    for (const DiscretizationPoint& s : first)
        for (const DiscretizationPoint& t : second) {
            // The offset moves the second set only, and the angle points from s to the shifted t.
            const double dx = t.x + offset.x() - s.x;
            const double dy = t.y + offset.y() - s.y;
            const double w = s.weight * t.weight;
            sum += w * model.Covariance(structure, std::sqrt(dx * dx + dy * dy), directed ? std::atan2(dy, dx) : 0.0);
            weights += w;
        }
    return weights > 0.0 ? sum / weights : -1.0;
}

double MeanCovariance(const KrigingModel& model, const QPointF& point, const Discretization& support,
                      const QPointF& offset, int structure)
{
    // The point becomes a set of one with weight 1, so the result is averaged over the support's
    // weights alone.
    const Discretization one { { point.x(), point.y(), 1.0 } };
    return MeanCovariance(model, one, support, offset, structure);
}
