#pragma once
// Qit of every case at every analysis interval for one assignment of case labels, and its sums:
// Qi per case over time, Qt per interval over the cases, and the global Q, either as duration
// weighted sums (case x time units) or as time-duration weighted means (numbers of cases).

#include "NeighbourTable.h"

#include <QVector>

// The labels and exposure periods that stay fixed over all randomizations of one run.
class QitKernel
{
public:
    // With keepFocalLabel each row's focal person keeps its own label under a permutation (the Q
    // statistics); without it every neighbour carries its permuted label (the focus statistics),
    // and every interval counts in a row's duration, also those in which its focus object is absent.
    QitKernel(const NeighbourTable& table, const QVector<Interval>& times, const QVector<char>& isCase, bool exposure,
              const QVector<Interval>& periods, bool keepFocalLabel = true);

    // The Qit values of one case (its row of the table) into out, one per interval; -1 where the case
    // is absent or outside its exposure period. perm is null for the observed labels; otherwise
    // perm[p] is the person whose label and period the neighbour at p carries.
    void Row(int row, const int* perm, double* out) const;

    // Duration-weighted sum of a row's values of at least 1, and the total duration of its
    // applicable intervals: those with a value for the Q statistics, all of them for the focus ones.
    void RowSums(const double* values, double& sum, double& duration) const;

    int Rows() const { return mTable.Cases().size(); }
    int Intervals() const { return mDurations.size(); }
    qint64 Duration(int interval) const { return mDurations[interval]; }
    const NeighbourTable& Table() const { return mTable; }

private:
    bool Counts(int person, int interval) const;

    const NeighbourTable& mTable;
    QVector<char> mIsCase;
    bool mExposure;
    bool mKeepFocalLabel;
    // The intervals whose time points lie in each person's exposure period: [first, last].
    QVector<int> mExposedFirst;
    QVector<int> mExposedLast;
    QVector<qint64> mDurations;
};

// The sums of a full Qit table (rows x intervals, row-major).
struct QSums
{
    QVector<double> qis;
    QVector<double> qts;
    double global = 0.0;
};

// Unweighted: Qi and global as duration-weighted sums. Weighted: Qi as the mean over the case's
// applicable time (NaN when it has none) and the global value over the total applicable time.
QSums AggregateQits(const QitKernel& kernel, const QVector<double>& qits, bool weighted);
