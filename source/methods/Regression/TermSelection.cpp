/*
 * Chooses model terms by ranking every subset or by moving one term at a time, with the candidate
 * fits spread over threads. RunInParallel hands out indexes to workers and settles failures,
 * exceptions and cancelling; both searches run their fits through it. RunBestSubsets numbers the
 * subsets by bits, evaluates one criterion for each and keeps the ten best distinct values.
 * RunStepwise fits the full model, then alternates a main move with a check whether an earlier
 * move should be undone. The workers share the read-only design and write their results to places
 * of their own.
 */
#include "TermSelection.h"

#include "FullModelStatistics.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <cmath>
#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

// Workers draw indexes from a shared counter while the calling thread waits and reports progress,
// so progress always runs on the caller's thread. A count of zero or less succeeds without calling
// either function.
bool RunInParallel(int count, int threads, const std::function<bool(int index)>& work,
                   const std::function<bool(int done)>& progress, int& firstFailure, bool& cancelled)
{
    firstFailure = -1;
    cancelled = false;
    if (count <= 0)
        return true;
    const int workers = std::max(1, std::min(count, threads > 0 ? threads : QThread::idealThreadCount()));
    std::atomic<int> next { 0 };
    std::atomic<int> done { 0 };
    // count stands for no failure, being above every valid index.
    std::atomic<int> lowestFailure { count };
    std::atomic<bool> stop { false };
    std::atomic<int> running { workers };
    std::exception_ptr error;
    std::mutex errorLock;
    const auto fail = [&](int index) {
        int seen = lowestFailure.load();
        // Lowers the minimum without a lock: a failed exchange reloads seen, and the loop ends as
        // soon as another worker has recorded a lower index.
        while (index < seen && !lowestFailure.compare_exchange_weak(seen, index)) {
        }
    };
    const auto worker = [&] {
        for (;;) {
            const int index = next.fetch_add(1);
            // Only indexes above the lowest failure are skipped. Those below it were drawn earlier
            // and still run, so the failure reported is the lowest one whatever the thread count,
            // unless the run is stopped.
            if (index >= count || index > lowestFailure.load() || stop.load())
                break;
            bool ok = false;
            try {
                ok = work(index);
            } catch (...) {
                // An exception that left a thread would end the program, so the first one is kept
                // here and thrown again on the calling thread after the join.
                std::lock_guard<std::mutex> guard(errorLock);
                if (!error)
                    error = std::current_exception();
                stop = true;
            }
            if (!ok)
                fail(index);
            done.fetch_add(1);
        }
        running.fetch_sub(1);
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < workers; ++t)
        pool.emplace_back(worker);
    // Polls every millisecond until the workers have left their loops. Cancelling sets stop, which
    // lets work already begun finish but starts no more.
    while (running.load() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!stop.load() && progress && !progress(done.load())) {
            stop = true;
            cancelled = true;
        }
    }
    for (std::thread& thread : pool)
        thread.join();
    // Rethrown only after every thread is joined, because the workers refer to locals of this
    // call.
    if (error)
        std::rethrow_exception(error);
    // A last report with the final count, since the polling loop can end before it has seen it. A
    // refusal here still counts as cancelled, although the work is done.
    if (!cancelled && progress && !progress(done.load()))
        cancelled = true;
    if (lowestFailure.load() < count)
        firstFailure = lowestFailure.load();
    return !cancelled && firstFailure < 0;
}

namespace {

// The order is part of the logic: a name's index is its case in CriterionValue and decides the
// direction of ranking in CriterionCode, so a change here needs both adapted.
const char* const Criteria[] = {
    "R-squared", "Cox-Snell R-squared", "Adjusted R-squared", "Score chi-squared", "Log-likelihood", "C(p)", "AIC",
    "SIC"
};

// The criterion's place in Criteria, or -1; the last three rank the smallest first.
int CriterionCode(const QString& criterion, bool& smallerIsBetter)
{
    for (int code = 0; code < int(sizeof Criteria / sizeof *Criteria); ++code)
        if (criterion == QLatin1String(Criteria[code])) {
            smallerIsBetter = code >= 5;
            return code;
        }
    return -1;
}

double CriterionValue(int code, const SubsetFitSummary& s)
{
    switch (code) {
    case 0:
    case 1: return s.rSquared;
    case 2: return s.adjustedRSquared;
    case 3: return s.scoreChiSquare;
    case 4: return s.fitStatistic;
    case 5: return s.cp;
    case 6: return s.aic;
    default: return s.sic;
    }
}

} // namespace

// An unknown name returns false and leaves value and smallerIsBetter as they were.
bool SubsetCriterion(const QString& criterion, const SubsetFitSummary& summary, double& value, bool& smallerIsBetter)
{
    const int code = CriterionCode(criterion, smallerIsBetter);
    if (code < 0)
        return false;
    value = CriterionValue(code, summary);
    return true;
}

namespace {

QVector<bool> SubsetTerms(int subset, int termCount)
{
    QVector<bool> terms(termCount);
    // The first term is the highest bit, the same numbering that ScanLinearSubsets uses. With 3
    // terms subset 4 holds term 0 alone, and subset 3 holds terms 1 and 2.
    for (int j = 0; j < termCount; ++j)
        terms[j] = (subset >> (termCount - 1 - j)) & 1;
    return terms;
}

} // namespace

namespace {

// The ten best distinct criterion values in one pass over (subset, value) candidates in
// increasing subset order; of subsets with equal values the later one is kept, and values that are
// not numbers rank nowhere.
QVector<QPair<int, double>> TenBest(const QVector<QPair<int, double>>& candidates, bool smallerIsBetter)
{
    QVector<QPair<int, double>> best;
    const auto better = [smallerIsBetter](double a, double b) { return smallerIsBetter ? a < b : a > b; };
    for (const auto& candidate : candidates) {
        const double v = candidate.second;
        // Once ten values are held, one worse than the last is dropped at once; one equal to the
        // last goes on, as it must replace that subset.
        if (std::isnan(v) || (best.size() == 10 && better(best.last().second, v)))
            continue;
        int at = 0;
        while (at < best.size() && better(best[at].second, v))
            ++at;
        // Equal values share one place, so ten entries mean ten different values. Taking the later
        // subset relies on the increasing order of the candidates.
        if (at < best.size() && best[at].second == v) {
            best[at].first = candidate.first;
            continue;
        }
        if (at >= 10)
            continue;
        best.insert(at, candidate);
        if (best.size() > 10)
            best.removeLast();
    }
    return best;
}

} // namespace

BestSubsetResult RunBestSubsets(const SubsetDesign& design, const QString& criterion, const SelectionProgress& progress,
                                int threads)
{
    BestSubsetResult result;
    const int termCount = design.TermCount();
    bool smallerIsBetter = false;
    const int code = CriterionCode(criterion, smallerIsBetter);
    if (termCount == 0 || termCount > MaximumSubsetTerms || code < 0)
        return result;
    // Subsets are numbered from 1, leaving out the empty one: 3 terms give 7 subsets. Arrays
    // indexed by subset therefore need subsets + 1 entries.
    const int subsets = (1 << termCount) - 1;
    const double all = double(subsets) + 1.0;
    const bool linear = design.Kind() == RegressionKind::Linear;
    int firstFailure = -1;
    QVector<SubsetFitSummary> summaries;
    QVector<SubsetFitFailure> failures;
    QVector<QPair<int, double>> candidates;
    double fullMse = 0.0;
    if (linear) {
        // The full model first, for C(p); then runs of Gray-code positions, each swept from the
        // start, on the worker threads, which also evaluate the criterion of every subset and keep
        // their own ten best, merged afterwards in subset order.
        SubsetFitSummary full;
        result.failure = design.Fit(QVector<bool>(termCount, true), full);
        if (result.failure != SubsetFitFailure::None)
            return result;
        fullMse = full.meanSquaredError;
        // The last (up to) six terms are enumerated on their own small matrix for each combination
        // of the others; a run takes 16 of those combinations.
        const int innerTerms = std::min(termCount, 6);
        // With 12 terms, 6 are inner and the other 6 give 64 outer combinations, which make 4 runs
        // of 16, each covering 1024 subsets.
        const int outerCount = 1 << (termCount - innerTerms);
        constexpr int OuterRun = 16;
        const int Run = OuterRun << innerTerms;
        // Left uninitialised: every entry is written by the run that owns it.
        std::unique_ptr<double[]> sse(new double[std::size_t(subsets) + 1]);
        std::unique_ptr<int[]> columns(new int[std::size_t(subsets) + 1]);
        const int n = design.Observations();
        const int runs = (outerCount + OuterRun - 1) / OuterRun;
        QVector<QVector<QPair<int, double>>> runBest(runs);
        // A value of subsets + 1 means that the run met no failure.
        QVector<int> runFailure(runs, subsets + 1);
        RunInParallel(
            runs, threads,
            [&](int run) {
            const int firstOuter = run * OuterRun;
            const int lastOuter = std::min(outerCount, firstOuter + OuterRun);
            design.ScanLinearSubsets(firstOuter, lastOuter, innerTerms, sse.get(), columns.get());
            QVector<QPair<int, double>> own;
            for (int position = firstOuter; position < lastOuter; ++position)
                for (int inner = 0; inner < (1 << innerTerms); ++inner) {
                    // The same Gray code as in the scan: positions 0, 1, 2, 3 become 0, 1, 3, 2.
                    // Position 2 with inner 5 and six inner terms is subset 3 * 64 + 5 = 197. The
                    // code repeats no value, so no two runs write the same entry of sse or
                    // columns.
                    const int subset = ((position ^ (position >> 1)) << innerTerms) | inner;
                    if (subset == 0)
                        continue;
                    // Zero columns mark a subset that the scan could not solve; it is told apart
                    // from too few observations after the runs.
                    if (n <= columns[subset] || columns[subset] == 0)
                        runFailure[run] = std::min(runFailure[run], subset);
                    SubsetFitSummary summary = design.LinearSummary(sse[subset], columns[subset]);
                    // C(p) weighs the residual sum of squares against the full model's mean
                    // square: a sum of 50, a mean square of 2, 20 observations and 3 columns give
                    // 25 - 20 + 6 = 11.
                    summary.cp = summary.fitStatistic / fullMse - n + 2.0 * summary.columns;
                    own.append(qMakePair(subset, CriterionValue(code, summary)));
                }
            // Gray-code order is not subset order, which TenBest needs for its ties. The subsets
            // are distinct, so the sort never has to compare the values, which may be NaN.
            std::sort(own.begin(), own.end());
            // Ten per run are enough: a value among the ten best of all is also among the ten best
            // of its own run.
            runBest[run] = TenBest(own, smallerIsBetter);
            // Failures go through runFailure instead of the return value, so that every run
            // finishes. A later run can hold a lower subset number, and the lowest failing subset
            // is the one that decides.
            return true;
            },
            [&](int done) { return !progress || progress(int(100.0 * done * Run / all)); }, firstFailure,
            result.cancelled);
        if (result.cancelled)
            return result;
        const int failed = *std::min_element(runFailure.begin(), runFailure.end());
        if (failed <= subsets) {
            result.failure =
                columns[failed] == 0 ? SubsetFitFailure::TooCloseToSingular : SubsetFitFailure::FewerDataThanColumns;
            return result;
        }
        for (const auto& own : runBest)
            candidates += own;
        std::sort(candidates.begin(), candidates.end());
    } else {
        summaries = QVector<SubsetFitSummary>(subsets + 1);
        failures = QVector<SubsetFitFailure>(subsets + 1, SubsetFitFailure::None);
        RunInParallel(
            subsets, threads,
            [&](int index) {
            // Index 0 is subset 1; the same shift turns firstFailure back into a subset below.
            const int subset = index + 1;
            failures[subset] = design.Fit(SubsetTerms(subset, termCount), summaries[subset]);
            return failures[subset] == SubsetFitFailure::None;
            },
            [&](int done) { return !progress || progress(int(100.0 * done / all)); }, firstFailure, result.cancelled);
        if (result.cancelled)
            return result;
        if (firstFailure >= 0) {
            result.failure = failures[firstFailure + 1];
            return result;
        }
    }
    // Logistic and Poisson subsets are ranked from their fits; C(p) is offered for linear ones only.
    if (!linear)
        for (int subset = 1; subset <= subsets; ++subset)
            candidates.append(qMakePair(subset, CriterionValue(code, summaries[subset])));
    QVector<int> order;
    for (const auto& entry : TenBest(candidates, smallerIsBetter))
        order.append(entry.first);
    for (int subset : order) {
        RankedSubset ranked { SubsetTerms(subset, termCount), linear ? SubsetFitSummary() : summaries[subset] };
        // A linear subset's reported figures come from its own fit, not from the sweeps.
        if (linear) {
            design.Fit(ranked.terms, ranked.summary);
            ranked.summary.cp =
                ranked.summary.fitStatistic / fullMse - ranked.summary.observations + 2.0 * ranked.summary.columns;
        }
        result.best.append(ranked);
    }
    return result;
}

namespace {

// The test of one term between a larger model L that holds it and a smaller S that does not.
struct TermTest
{
    double f = 0.0;
    double p = 1.0;
    double g = 0.0;
};

// Compares two nested fits by the change in their fit statistic over the q columns the term adds.
// If the residual sum falls from 30 to 20 with q = 2 and a larger-model mean square of 2.5, F is
// 10 / (2 * 2.5) = 2.
TermTest TestTerm(RegressionKind kind, const SubsetFitSummary& larger, const SubsetFitSummary& smaller)
{
    TermTest test;
    const int q = larger.columns - smaller.columns;
    const double difference = smaller.fitStatistic - larger.fitStatistic;
    test.f = difference / (q * larger.meanSquaredError);
    // A term that adds no columns keeps p at 1, so it is never chosen to enter and ranks among the
    // first to be removed.
    if (q <= 0)
        return test;
    if (kind == RegressionKind::Linear) {
        test.p = UpperFTail(test.f, q, larger.observations - larger.columns);
    } else {
        // The logistic statistic is already -2 log-likelihood, so the difference is the likelihood
        // ratio. Poisson holds the log-likelihood itself: -110 for the smaller and -105 for the
        // larger model differ by -5, which gives g = 10.
        test.g = kind == RegressionKind::Logistic ? difference : -2.0 * difference;
        test.p = UpperChiSquareTail(test.g, q);
    }
    return test;
}

// An entry or a return goes to the smallest p below 1, a removal to the largest above 0; a tie
// goes to the candidate tried first and a p that is not a number is never chosen. -1 for none.
int Choose(const QVector<TermTest>& tests, bool smallest, TermTest& choice)
{
    int chosen = -1;
    // The starting p is the bar to beat, and the strict comparison shuts out equal and NaN values:
    // p of 0.2, 0.05, 0.05 with smallest set chooses index 1.
    choice.p = smallest ? 1.0 : 0.0;
    for (int i = 0; i < tests.size(); ++i)
        if (smallest ? tests[i].p < choice.p : tests[i].p > choice.p) {
            choice = tests[i];
            chosen = i;
        }
    return chosen;
}

// The state of one stepwise search. Rows and failure gather in mResult, so an object serves a
// single Run. The design is held by reference and must outlive it.
class StepwiseRun
{
public:
    StepwiseRun(const SubsetDesign& design, bool forward, double entryLevel, double stayLevel,
                const SelectionProgress& progress, int threads)
        : mDesign(design), mForward(forward), mEntryLevel(entryLevel), mStayLevel(stayLevel), mProgress(progress),
          mThreads(threads)
    {
    }

    StepwiseResult Run();

private:
    QVector<bool> Model(const QVector<int>& set, int toggled = -1) const;
    bool FitOne(const QVector<bool>& terms, SubsetFitSummary& summary);
    // Fits the candidates, each the base model with one term toggled, on the worker threads.
    bool FitCandidates(const QVector<int>& set, const QVector<int>& toggled, QVector<SubsetFitSummary>& fits);
    // larger and smaller are the two models tested; resulting is whichever of them the move leads
    // to.
    StepwiseRow Row(const SubsetFitSummary& larger, const SubsetFitSummary& smaller, const SubsetFitSummary& resulting,
                    const TermTest& test) const;

    const SubsetDesign& mDesign;
    bool mForward;
    double mEntryLevel;
    double mStayLevel;
    SelectionProgress mProgress;
    int mThreads;
    StepwiseResult mResult;
    double mAllMse = 0.0;
    // The base of the partial R²: the fit statistic of the starting model, which is the
    // intercept-only model going forward and the full model going backward.
    double mDivisor = 0.0;
};

// Forward: the terms in the set are in the model. Backward: the set holds the removed terms.
QVector<bool> StepwiseRun::Model(const QVector<int>& set, int toggled) const
{
    // Backward with 3 terms and the set {1}, the model holds terms 0 and 2; toggling 0 leaves term
    // 2 alone, and toggling 1 restores the full model.
    QVector<bool> terms(mDesign.TermCount(), !mForward);
    for (int t : set)
        terms[t] = mForward;
    if (toggled >= 0)
        terms[toggled] = !terms[toggled];
    return terms;
}

bool StepwiseRun::FitOne(const QVector<bool>& terms, SubsetFitSummary& summary)
{
    mResult.failure = mDesign.Fit(terms, summary);
    return mResult.failure == SubsetFitFailure::None;
}

bool StepwiseRun::FitCandidates(const QVector<int>& set, const QVector<int>& toggled, QVector<SubsetFitSummary>& fits)
{
    fits = QVector<SubsetFitSummary>(toggled.size());
    QVector<SubsetFitFailure> failures(toggled.size(), SubsetFitFailure::None);
    int firstFailure = -1;
    bool cancelled = false;
    // No progress function is passed, so this call cannot be cancelled; Run asks for progress once
    // a step instead.
    RunInParallel(
        toggled.size(), mThreads,
        [&](int i) {
        failures[i] = mDesign.Fit(Model(set, toggled[i]), fits[i]);
        return failures[i] == SubsetFitFailure::None;
        },
        nullptr, firstFailure, cancelled);
    if (firstFailure >= 0) {
        // The lowest failing candidate decides, so the reason does not vary with the number of
        // threads.
        mResult.failure = failures[firstFailure];
        return false;
    }
    return true;
}

StepwiseRow StepwiseRun::Row(const SubsetFitSummary& larger, const SubsetFitSummary& smaller,
                             const SubsetFitSummary& resulting, const TermTest& test) const
{
    StepwiseRow row;
    row.f = test.f;
    row.p = test.p;
    row.g = test.g;
    row.modelRSquared = resulting.rSquared;
    row.cp = resulting.fitStatistic / mAllMse - resulting.observations + 2.0 * resulting.columns;
    // The share of the base that this one term accounts for: a linear residual sum falling from 30
    // to 20 over a base of 100 gives 0.1.
    row.partialRSquared = (smaller.fitStatistic - larger.fitStatistic) / mDivisor;
    return row;
}

StepwiseResult StepwiseRun::Run()
{
    const int termCount = mDesign.TermCount();
    const RegressionKind kind = mDesign.Kind();
    SubsetFitSummary all;
    // The full model is fitted first in both directions, as its mean square scales C(p) in every
    // row; if it cannot be fitted, there is no search.
    if (!FitOne(QVector<bool>(termCount, true), all))
        return mResult;
    mAllMse = all.meanSquaredError;
    mDivisor = all.fitStatistic;
    QVector<int> set;
    int stepBound = termCount;
    bool stop = false;
    for (int step = 0; step < stepBound; ++step) {
        SubsetFitSummary current;
        // Fitted afresh in each step, because the follow-up of the step before may have changed
        // the set.
        if (!FitOne(Model(set), current))
            return mResult;
        if (mForward && step == 0)
            mDivisor = current.fitStatistic;
        // Main test: forward the entry of a term outside the model, backward the removal of a term in it.
        QVector<int> candidates;
        // Terms not in the set are outside the model going forward and inside it going backward,
        // so this one list serves both directions.
        for (int t = 0; t < termCount; ++t)
            if (!set.contains(t))
                candidates.append(t);
        QVector<SubsetFitSummary> fits;
        if (!FitCandidates(set, candidates, fits))
            return mResult;
        QVector<TermTest> tests;
        // The model that holds the tested term must come first: the candidate fit going forward,
        // the current one going backward.
        for (int i = 0; i < candidates.size(); ++i)
            tests.append(mForward ? TestTerm(kind, fits[i], current) : TestTerm(kind, current, fits[i]));
        TermTest best;
        const int chosen = Choose(tests, mForward, best);
        // The levels are compared with 1 - p: an entry level of 0.95 admits a term with p below
        // 0.05, and a stay level of 0.9 removes one with p above 0.1. The search ends when no term
        // qualifies.
        if (chosen < 0 || !(mForward ? 1.0 - best.p > mEntryLevel : 1.0 - best.p < mStayLevel))
            break;
        const int moved = candidates[chosen];
        set.append(moved);
        StepwiseRow row =
            mForward ? Row(fits[chosen], current, fits[chosen], best) : Row(current, fits[chosen], fits[chosen], best);
        row.moved = moved;
        mResult.rows.append(row);

        // Follow-up: forward whether a term of the model has become dispensable, backward whether
        // a removed term should come back.
        if (set.size() >= 2) {
            // Reached with two or more moves in the set; a lone term has only just been tested.
            SubsetFitSummary stepModel;
            if (!FitOne(Model(set), stepModel))
                return mResult;
            QVector<SubsetFitSummary> followUps;
            // Toggling a member of the set undoes its move, so each fit is the step's model with
            // one earlier move taken back.
            if (!FitCandidates(set, set, followUps))
                return mResult;
            QVector<TermTest> backTests;
            for (int i = 0; i < set.size(); ++i)
                backTests.append(mForward ? TestTerm(kind, stepModel, followUps[i])
                                          : TestTerm(kind, followUps[i], stepModel));
            TermTest worst;
            const int taken = Choose(backTests, !mForward, worst);
            if (taken >= 0 && (mForward ? 1.0 - worst.p < mStayLevel : 1.0 - worst.p > mEntryLevel)) {
                const int term = set[taken];
                // Undoing the move just made returns the set to the start of this step, and the
                // next step would make the same choice again. The row is still recorded before the
                // search ends.
                if (term == moved)
                    stop = true;
                set.remove(taken);
                // A term taken back can be tried again, which needs one more step than there are
                // terms.
                ++stepBound;
                StepwiseRow back = mForward ? Row(stepModel, followUps[taken], followUps[taken], worst)
                                            : Row(followUps[taken], stepModel, followUps[taken], worst);
                back.takenBack = term;
                mResult.rows.append(back);
            }
        }
        if (mProgress && !mProgress(int(step * 100.0 / stepBound))) {
            mResult.cancelled = true;
            return mResult;
        }
        if (stop)
            break;
    }
    // Reached only by a search that ends normally; after a failure or a cancel the rows so far are
    // returned without a selection.
    mResult.selected = Model(set);
    return mResult;
}

} // namespace

StepwiseResult RunStepwise(const SubsetDesign& design, bool forward, double entryLevel, double stayLevel,
                           const SelectionProgress& progress, int threads)
{
    return StepwiseRun(design, forward, entryLevel, stayLevel, progress, threads).Run();
}
