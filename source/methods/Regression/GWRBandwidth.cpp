#include "GWRBandwidth.h"

#include "PluginAPI.h"

#include <cmath>
#include <limits>

namespace {

QString Number(double value)
{
    return QString::number(value, 'f', 6);
}

} // namespace

void AutomaticBandwidthRange(const GWRInterval& interval, const QRectF& bounds, double& minimum, double& maximum)
{
    double smallest = std::numeric_limits<double>::infinity();
    for (int j = 0; j < interval.sourcePoints.size(); ++j) {
        if (!interval.sourceHasPoint[j])
            continue;
        QVector<ptTreeQueryResult> hits;
        if (VELT_GetPointTreeNearestNeighbors(interval.tree, interval.sourcePoints[j], 1, { j }, hits))
            for (const ptTreeQueryResult& hit : hits)
                smallest = std::min(smallest, hit.squaredDistance);
    }
    minimum = std::sqrt(smallest);
    maximum = 0.5 * std::hypot(bounds.width(), bounds.height());
}

QVector<double> BandwidthCandidates(double minimum, double maximum, int steps)
{
    QVector<double> candidates;
    if (steps == 1)
        candidates << minimum;
    for (int p = 0; steps > 1 && p < steps; ++p)
        candidates << minimum + double(p) / (steps - 1) * (maximum - minimum);
    return candidates;
}

bool LeaveOneOutError(const GWRInterval& interval, int object, double bandwidth, double& squaredError, bool& leftOut,
                      bool& notConverged)
{
    leftOut = notConverged = false;
    const GWRSourceRows& rows = *interval.rows;
    const double* own = rows.Row(object);
    if (!rows.HasResponse(object) || !own || object >= interval.sourceHasPoint.size()
        || !interval.sourceHasPoint[object])
        return false;
    // The object itself never takes part in the fit that predicts it, whichever geography the
    // results go to: otherwise the smallest bandwidth would always fit best.
    NeighbourSet set;
    LocalDesign design;
    if (!FindNeighbours(interval.tree, interval.sourcePoints[object], object, false, interval.rule, set)
        || !rows.Local(set.ids, design)) {
        leftOut = true;
        return false;
    }
    QVector<double> weights(design.X.rows());
    for (int r = 0; r < weights.size(); ++r)
        weights[r] = KernelWeight(interval.kernel, set.squaredDistances[design.positions[r]], bandwidth);
    const velt_diagonal_matrix W = RowWeights(design, weights);
    velt_vector beta;
    bool converged = true;
    const bool enough = HasEnoughData(design, W);
    const bool fitted = enough
        && (interval.layout->kind == RegressionKind::Linear
                ? FitLinearLocally(design.X, W, design.y, nullptr, beta, nullptr, nullptr)
                : FitRegressionModel(interval.layout->type, interval.layout->zeroIntercept, design.X, W, design.y,
                                     beta, true, &converged, nullptr, nullptr, nullptr, nullptr));
    if (!fitted) {
        notConverged = !converged;
        leftOut = converged;
        return false;
    }
    double eta = 0.0;
    for (int c = 0; c < design.keptColumns.size(); ++c)
        eta += own[design.keptColumns[c]] * beta[c];
    const RegressionKind kind = interval.layout->kind;
    const double prediction = kind == RegressionKind::Logistic ? 1.0 / (1.0 + std::exp(-eta))
        : kind == RegressionKind::Poisson                      ? std::exp(eta)
                                                               : eta;
    const double error = rows.Response(object) - prediction;
    squaredError = error * error;
    return true;
}

CandidateScore ScoreBandwidth(const GWRInterval& interval, double bandwidth)
{
    CandidateScore candidate;
    candidate.bandwidth = bandwidth;
    if (!(bandwidth > 0.0) || !std::isfinite(bandwidth))
        return candidate;
    const int n = interval.rows->ObjectCount();
    enum Outcome : char
    {
        Nothing,
        Predicted,
        LeftOut,
        NotConverged
    };
    QVector<double> errors(n, 0.0);
    QVector<char> outcomes(n, Nothing);
    RunInWaves(
        n,
        [&](int j) {
            bool leftOut = false, notConverged = false;
            if (LeaveOneOutError(interval, j, bandwidth, errors[j], leftOut, notConverged))
                outcomes[j] = Predicted;
            else
                outcomes[j] = notConverged ? NotConverged : leftOut ? LeftOut : Nothing;
        },
        [](int) { return true; });
    int predicted = 0;
    for (int j = 0; j < n; ++j) {
        if (outcomes[j] == Predicted) {
            candidate.score += errors[j];
            ++predicted;
        }
        candidate.leftOut += outcomes[j] == LeftOut;
        candidate.notConverged = candidate.notConverged || outcomes[j] == NotConverged;
    }
    candidate.scored = predicted > 0 && !candidate.notConverged;
    return candidate;
}

bool SearchBandwidth(const GWRInterval& interval, double minimum, double maximum, int steps,
                     const QString& intervalText, const std::function<bool(int)>& progress, double& bandwidth)
{
    double best = HUGE_VAL;
    bandwidth = minimum;
    const QVector<double> candidates = BandwidthCandidates(minimum, maximum, steps);
    for (int p = 0; p < candidates.size(); ++p) {
        const CandidateScore candidate = ScoreBandwidth(interval, candidates[p]);
        if (candidate.notConverged)
            VELT_AddToLog(QStringLiteral("GWR cannot get CV score: Newton-Raphson iteration failed for bandwidth %1 in "
                                         "the interval %2.")
                              .arg(Number(candidate.bandwidth), intervalText));
        if (candidate.leftOut > 0)
            VELT_AddToLog(QStringLiteral("GWR cross-validation: %1 locations with too few data were left out for "
                                         "bandwidth %2 in the interval %3.")
                              .arg(candidate.leftOut)
                              .arg(Number(candidate.bandwidth), intervalText));
        if (candidate.scored) {
            if (candidate.score < best) {
                best = candidate.score;
                bandwidth = candidate.bandwidth;
            }
            VELT_AddToLog(QStringLiteral("Bandwidth in the interval %1 of %2: Cross-Validation score is %3")
                              .arg(intervalText, Number(candidate.bandwidth), Number(candidate.score)));
        }
        if (!progress(p * 100 / int(candidates.size())))
            return false;
    }
    VELT_AddToLog(QStringLiteral("Optimum bandwidth in the interval %1: %2").arg(intervalText, Number(bandwidth)));
    return true;
}
