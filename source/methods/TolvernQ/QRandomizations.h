#pragma once
// The Monte Carlo side of the Q statistics: permutations of the case labels drawn in order on the
// calling thread, randomized sweeps run in parallel over fixed blocks of cases (so that 1, 2 or 8
// threads give the same numbers), counts of the randomized values that reach the observed ones,
// and the randomizations kept for the tests of how many statistics are significant.

#include "QitKernel.h"

#include <functional>
#include <memory>

// Whether a randomized value reaches an observed one. Sums of shared tie weights that are equal
// in exact arithmetic may differ in their last bits, so a difference within rounding counts as a tie.
inline bool Reaches(double randomized, double observed)
{
    const double scale = observed < 0 ? -observed : observed;
    return randomized >= observed - 1e-12 * (scale > 1.0 ? scale : 1.0);
}

// Who carries which label in one randomization.
class PermutationSource
{
public:
    // isCase per person; with weights the case labels go to positions drawn by the weights.
    PermutationSource(const QVector<char>& isCase, bool weighted, const QVector<double>& caseWeights);
    QVector<int> Next();

private:
    QVector<char> mIsCase;
    bool mWeighted;
    QVector<double> mWeights;
    QVector<int> mCases;
    QVector<int> mNonCases;
};

struct QCounts
{
    // rows x intervals; -1 where the observed Qit is not applicable.
    QVector<int> qit;
    QVector<int> qi;
    QVector<int> qt;
    int global = 0;
};

// The unweighted results of one labelling.
struct QRunResults
{
    QVector<double> qits;
    QSums sums;
};

// Randomized runs kept whole for the num(Q*) tests: Qit values as floats, the sums as doubles.
class StoredRuns
{
public:
    // Bytes that count runs of the kernel's size need.
    static double BytesNeeded(int count, const QitKernel& kernel);
    void Reset(int count, const QitKernel& kernel);
    int Count() const { return mCount; }
    float* Qits(int run) { return mQits.get() + qint64(run) * mRows * mIntervals; }
    const float* Qits(int run) const { return mQits.get() + qint64(run) * mRows * mIntervals; }
    QVector<double>& Qis(int run) { return mQis[run]; }
    const QVector<double>& Qis(int run) const { return mQis[run]; }
    QVector<double>& Qts(int run) { return mQts[run]; }
    const QVector<double>& Qts(int run) const { return mQts[run]; }
    double& Global(int run) { return mGlobal[run]; }
    double Global(int run) const { return mGlobal[run]; }

private:
    int mCount = 0;
    int mRows = 0;
    int mIntervals = 0;
    // Left unset here: every stored run writes all of its entries, on the threads of its sweep.
    std::unique_ptr<float[]> mQits;
    QVector<QVector<double>> mQis;
    QVector<QVector<double>> mQts;
    QVector<double> mGlobal;
};

class RandomizedSweeps
{
public:
    RandomizedSweeps(const QitKernel& kernel, const QRunResults& observed);

    QCounts InitialCounts() const;
    // One randomization: adds to the counts, and keeps it as stored run slot when store is given.
    void Run(const QVector<int>& perm, QCounts& counts, StoredRuns* store, int slot) const;

private:
    const QitKernel& mKernel;
    const QRunResults& mObserved;
};

// The observed run's results, computed in parallel over blocks of cases.
QRunResults ObservedRun(const QitKernel& kernel);

// How many statistics were significant in one run, and how many of the significant Qit were part
// of a significant Qi, of a significant Qt, and of both.
struct SignificantNumbers
{
    int qi = 0;
    int qt = 0;
    int qit = 0;
    int qitInQi = 0;
    int qitInQt = 0;
    int qitInBoth = 0;
};

// The numbers from counts over m randomizations.
SignificantNumbers CountSignificant(const QCounts& counts, int randomizations, double alpha, bool withCombinations);

// For each stored run a < count - 1, its numbers when it plays the observed run against all other
// stored runs. Each entry's values are compared with the one value of the entry that decides
// significance, found by selection over the runs, instead of comparing runs pairwise.
// Progress hears a stage of work done out of a total; false cancels (an empty result).
QVector<SignificantNumbers> NumberDistributions(const StoredRuns& stored, const QCounts& initial, double alpha,
                                                const std::function<bool(int, int)>& progress);
