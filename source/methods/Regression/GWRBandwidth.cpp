/*
 * Chooses a kernel bandwidth by leave-one-out cross-validation. SearchBandwidth spaces candidates
 * evenly over a range, such as the one AutomaticBandwidthRange derives, and hands them to
 * ScoreBandwidths. That splits candidates into passes and objects into chunks, and for each object
 * LeaveOneOutErrors finds the neighbours once and refits them per candidate. The squared errors
 * are summed into a score per candidate, and the lowest score wins. A progress callback that
 * returns false stops the work.
 */
#include "GWRBandwidth.h"

#include "GWRNeighbourGrid.h"
#include "GWRNormalEquations.h"
#include "PluginAPI.h"

#include <algorithm>
#include <vector>

#include <cmath>
#include <limits>

namespace {

QString Number(double value) { return QString::number(value, 'f', 6); }

} // namespace

// The range runs from the shortest nearest-neighbour distance to half the diagonal of the bounds,
// so bounds of 6 by 8 give a maximum of 5. Two objects at one point make the minimum 0, and it
// stays infinite when no neighbour is found; Usable rejects both values.
void AutomaticBandwidthRange(const GWRInterval& interval, const QRectF& bounds, double& minimum, double& maximum)
{
    double smallest = std::numeric_limits<double>::infinity();
    QVector<int> ids;
    QVector<double> distances;
    for (int j = 0; j < interval.sourcePoints.size(); ++j) {
        if (!interval.sourceHasPoint[j])
            continue;
        // The grid's nearest point is the tree's, at the same squared distance.
        ids.clear();
        distances.clear();
        // Passing j keeps the point from being its own nearest neighbour. The tree is asked when
        // there is no grid or the grid gives no answer.
        if (interval.grid && interval.grid->Nearest(interval.sourcePoints[j], 1, j, ids, distances)) {
            for (const double d : distances)
                smallest = std::min(smallest, d);
            continue;
        }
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
    // A single step is handled apart because the spacing divides by steps - 1. Five steps from 2
    // to 10 give 2, 4, 6, 8 and 10; zero or fewer give an empty list.
    if (steps == 1)
        candidates << minimum;
    for (int p = 0; steps > 1 && p < steps; ++p)
        candidates << minimum + double(p) / (steps - 1) * (maximum - minimum);
    return candidates;
}

namespace {

// Nothing leaves a candidate's totals untouched, LeftOut only raises its count of left-out
// objects, and a single NotConverged rules the candidate out.
enum Outcome : char { Nothing, Predicted, LeftOut, NotConverged };

// Candidates scored in one pass over the objects, and objects whose errors are kept at once: what
// a pass holds stays a few megabytes whatever the number of steps or objects.
constexpr int CandidatesPerPass = 128;
// At the limits a pass holds 4096 * 128 = 524288 errors, 4 MB as doubles, plus half a megabyte of
// outcomes.
constexpr int ObjectsPerChunk = 4096;

// NaN fails the first comparison, so it is rejected along with zero, negative and infinite values.
bool Usable(double bandwidth) { return bandwidth > 0.0 && std::isfinite(bandwidth); }

// The predictions of one object from fits of its neighbours without itself, one per candidate:
// squaredErrors[c] and outcomes[c]. Nothing for every candidate when the object adds nothing (no
// response, no location, no design row).
void LeaveOneOutErrors(const GWRInterval& interval, int object, const double* bandwidths, int count,
                       double* squaredErrors, char* outcomes)
{
    std::fill(outcomes, outcomes + count, Nothing);
    const GWRSourceRows& rows = *interval.rows;
    const double* own = rows.Row(object);
    if (!rows.HasResponse(object) || !own || object >= interval.sourceHasPoint.size()
        || !interval.sourceHasPoint[object])
        return;
    // The object itself never takes part in the fit that predicts it, whichever geography the
    // results go to: otherwise the smallest bandwidth would always fit best.
    NeighbourSet set;
    LocalDesign design;
    // The neighbours do not depend on the bandwidth, so one search and one design serve every
    // candidate and only the weights change. If either step fails, the object counts as left out
    // for each usable candidate.
    if (!FindNeighbours(interval.tree, interval.grid, interval.sourcePoints[object], object, false, interval.rule, set)
        || !rows.Local(set.ids, design)) {
        for (int c = 0; c < count; ++c)
            outcomes[c] = Usable(bandwidths[c]) ? LeftOut : Nothing;
        return;
    }
    const int n = design.X.rows();
    const RegressionKind kind = interval.layout->kind;
    velt_diagonal_matrix W(n);
    LocalNormalEquations equations;
    std::vector<double> estimates;
    for (int c = 0; c < count; ++c) {
        const double bandwidth = bandwidths[c];
        if (!Usable(bandwidth))
            continue;
        // Design rows need not match the neighbour list one for one, so positions leads from a row
        // back to its distance.
        for (int r = 0; r < n; ++r)
            W(r) = KernelWeight(interval.kernel, set.squaredDistances[design.positions[r]], bandwidth)
                   * design.priorWeights[r];
        bool converged = true;
        // This is tested per candidate, since a narrow kernel can leave too little weight where a
        // wider one leaves enough.
        bool fitted = HasEnoughData(design, W);
        // Linear models are solved directly from the normal equations and cannot fail to converge,
        // so a failure there ends as LeftOut; the other kinds need the iterative fit.
        if (fitted && kind == RegressionKind::Linear) {
            equations.Sum(design.X, W, design.y);
            fitted = equations.Solve({}, estimates, nullptr);
        } else if (fitted) {
            velt_vector beta;
            fitted = FitRegressionModel(interval.layout->type, interval.layout->zeroIntercept, design.X, W, design.y,
                                        beta, true, &converged, nullptr, nullptr, nullptr, nullptr);
            estimates.assign(beta.data(), beta.data() + beta.size());
        }
        if (!fitted) {
            outcomes[c] = converged ? LeftOut : NotConverged;
            continue;
        }
        double eta = 0.0;
        // The local design may hold fewer columns than the object's own row. With kept columns 0
        // and 2, the second estimate multiplies own[2], not own[1].
        for (int k = 0; k < design.keptColumns.size(); ++k)
            eta += own[design.keptColumns[k]] * estimates[k];
        // The linear predictor is turned into a mean, so that the error is on the scale of the
        // response: 0 becomes 0.5 for logistic and 1 for Poisson.
        const double prediction = kind == RegressionKind::Logistic  ? 1.0 / (1.0 + std::exp(-eta))
                                  : kind == RegressionKind::Poisson ? std::exp(eta)
                                                                    : eta;
        const double error = rows.Response(object) - prediction;
        squaredErrors[c] = error * error;
        outcomes[c] = Predicted;
    }
}

} // namespace

// Goes through the same code as a search, with a progress callback that never cancels.
CandidateScore ScoreBandwidth(const GWRInterval& interval, double bandwidth)
{
    QVector<CandidateScore> scores;
    ScoreBandwidths(
        interval, { bandwidth }, [](int) { return true; }, scores);
    return scores.value(0);
}

// Returns false when progress cancels; the scores then hold partial sums at most and must not be
// compared.
bool ScoreBandwidths(const GWRInterval& interval, const QVector<double>& bandwidths,
                     const std::function<bool(int)>& progress, QVector<CandidateScore>& scores)
{
    scores = QVector<CandidateScore>(bandwidths.size());
    QVector<int> predicted(bandwidths.size(), 0);
    for (int c = 0; c < bandwidths.size(); ++c)
        scores[c].bandwidth = bandwidths[c];
    const int n = interval.rows->ObjectCount();
    // 64 bits are needed for the percentage: 100000 objects and 300 candidates make 30 million
    // fits, and times 100 that exceeds a 32-bit int.
    const qint64 work = qint64(n) * bandwidths.size();
    qint64 done = 0;
    for (int first = 0; first < bandwidths.size(); first += CandidatesPerPass) {
        const int count = std::min(CandidatesPerPass, int(bandwidths.size()) - first);
        // The buffers are reused by every chunk of the pass. Each object has its own stretch of
        // count entries starting at j * count, so objects can be handled in parallel without
        // locking.
        std::vector<double> errors(std::size_t(std::min(n, ObjectsPerChunk)) * count, 0.0);
        std::vector<char> outcomes(errors.size(), Nothing);
        for (int start = 0; start < n; start += ObjectsPerChunk) {
            const int objects = std::min(ObjectsPerChunk, n - start);
            const bool finished = RunInWaves(
                objects,
                [&](int j) {
                LeaveOneOutErrors(interval, start + j, bandwidths.constData() + first, count,
                                  errors.data() + std::size_t(j) * count, outcomes.data() + std::size_t(j) * count);
                },
                [&](int objectsDone) {
                return progress(int((done + qint64(objectsDone) * count) * 100 / std::max<qint64>(1, work)));
            });
            if (!finished)
                return false;
            done += qint64(objects) * count;
            // In object order, whatever the threads.
            for (int j = 0; j < objects; ++j)
                for (int c = 0; c < count; ++c) {
                    const char outcome = outcomes[std::size_t(j) * count + c];
                    CandidateScore& score = scores[first + c];
                    // The error is read only for Predicted, because with another outcome its slot
                    // may still hold a value from an earlier chunk. Adding in a fixed order keeps
                    // the rounded sum the same on each run.
                    if (outcome == Predicted) {
                        score.score += errors[std::size_t(j) * count + c];
                        ++predicted[first + c];
                    }
                    score.leftOut += outcome == LeftOut;
                    score.notConverged = score.notConverged || outcome == NotConverged;
                }
        }
    }
    // Without a single prediction the sum would be 0 and beat every real score, so such a
    // candidate does not count as scored.
    for (int c = 0; c < bandwidths.size(); ++c)
        scores[c].scored = Usable(bandwidths[c]) && predicted[c] > 0 && !scores[c].notConverged;
    return true;
}

// The bandwidth starts at the minimum and stays there when no candidate can be scored. It is a
// final choice only when the function returns true.
bool SearchBandwidth(const GWRInterval& interval, double minimum, double maximum, int steps,
                     const QString& intervalText, const std::function<bool(int)>& progress, double& bandwidth)
{
    double best = HUGE_VAL;
    bandwidth = minimum;
    const QVector<double> candidates = BandwidthCandidates(minimum, maximum, steps);
    // The fits take nine tenths of the search's progress, the candidates' log lines the rest.
    QVector<CandidateScore> scores;
    if (!ScoreBandwidths(
            interval, candidates, [&progress](int percent) { return progress(percent * 9 / 10); }, scores))
        return false;
    for (int p = 0; p < scores.size(); ++p) {
        const CandidateScore& candidate = scores[p];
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
            // The strict comparison keeps the earlier candidate on a tie, and a NaN score never
            // wins.
            if (candidate.score < best) {
                best = candidate.score;
                bandwidth = candidate.bandwidth;
            }
            VELT_AddToLog(QStringLiteral("Bandwidth in the interval %1 of %2: Cross-Validation score is %3")
                              .arg(intervalText, Number(candidate.bandwidth), Number(candidate.score)));
        }
        // Continues from the 90 percent where the fits end: with 20 candidates, p = 10 reports 95
        // and the last one 99.
        if (!progress(90 + p * 10 / int(candidates.size())))
            return false;
    }
    VELT_AddToLog(QStringLiteral("Optimum bandwidth in the interval %1: %2").arg(intervalText, Number(bandwidth)));
    return true;
}
