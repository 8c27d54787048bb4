#pragma once
// Best-subset and stepwise selection of a model's terms over one SubsetDesign. Candidates are
// fitted on worker threads and read back in candidate order, so what is chosen, ranked and reported
// never depends on the number of threads. Progress is reported on the calling thread, which may
// cancel between candidates (best subset) or steps (stepwise).

#include "SubsetFits.h"

#include <QString>
#include <QVector>

#include <functional>

// Takes a percentage; false asks to stop.
using SelectionProgress = std::function<bool(int percent)>;

// Runs every index in [0, count) through work on `threads` threads (0: one per core) in
// increasing order of hand-out; an index above the lowest one that failed is not started, and
// every index below it is finished, so that the lowest failure is the same whatever the thread
// count. Progress is polled on the calling thread. True when every index ran and none failed.
bool RunInParallel(int count, int threads, const std::function<bool(int index)>& work,
                   const std::function<bool(int done)>& progress, int& firstFailure, bool& cancelled);

// Best subsets of at most this many terms are enumerated.
constexpr int MaximumSubsetTerms = 26;

struct RankedSubset
{
    // One flag per term in the model's order.
    QVector<bool> terms;
    SubsetFitSummary summary;
};

struct BestSubsetResult
{
    SubsetFitFailure failure = SubsetFitFailure::None;
    bool cancelled = false;
    // The ten best distinct criterion values, best first; of candidates with one value the one
    // enumerated last.
    QVector<RankedSubset> best;
};

// "R-squared", "Cox-Snell R-squared", "Adjusted R-squared", "C(p)", "AIC", "SIC",
// "Score chi-squared" or "Log-likelihood"; false for any other text.
bool SubsetCriterion(const QString& criterion, const SubsetFitSummary& summary, double& value, bool& smallerIsBetter);

// Fits subsets 1 to 2^T - 1, term j in subset k when bit T - 1 - j of k is set, and ranks them by
// the criterion. The design must be prepared and have at most MaximumSubsetTerms terms.
BestSubsetResult RunBestSubsets(const SubsetDesign& design, const QString& criterion, const SelectionProgress& progress,
                                int threads = 0);

struct StepwiseRow
{
    // The term entered (forward) or removed (backward), or -1; and the term taken back, or -1.
    int moved = -1;
    int takenBack = -1;
    double partialRSquared = 0.0;
    double modelRSquared = 0.0;
    double cp = 0.0;
    double f = 0.0;
    double p = 1.0;
    // Logistic and Poisson: the likelihood-ratio increment.
    double g = 0.0;
};

struct StepwiseResult
{
    SubsetFitFailure failure = SubsetFitFailure::None;
    bool cancelled = false;
    QVector<StepwiseRow> rows;
    QVector<bool> selected;
};

// Forward from no terms or backward from all; a term enters or comes back when 1 - p exceeds
// entryLevel and leaves when 1 - p is below stayLevel. A term that adds no column has p = 1.
StepwiseResult RunStepwise(const SubsetDesign& design, bool forward, double entryLevel, double stayLevel,
                           const SelectionProgress& progress, int threads = 0);
