/*
 * Counts, for each case and interval, the case labels among the neighbours in the table's runs,
 * and sums these counts by case, by interval and overall. The constructor turns exposure periods
 * into index ranges once, so that Row, which may run for many permutations, only compares indices.
 * AggregateQits expects a table already filled by Row and takes each row's sum and duration from
 * RowSums. The neighbour table is held by reference and must outlive the kernel.
 */
#include "QitKernel.h"

#include "QTimes.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>

QitKernel::QitKernel(const NeighbourTable& table, const QVector<Interval>& times, const QVector<char>& isCase,
                     bool exposure, const QVector<Interval>& periods, bool keepFocalLabel)
    : mTable(table), mIsCase(isCase), mExposure(exposure), mKeepFocalLabel(keepFocalLabel)
{
    mDurations.reserve(times.size());
    QVector<qint64> points;
    points.reserve(times.size());
    for (const Interval& interval : times) {
        mDurations.append(QTimes::Duration(interval));
        points.append(QTimes::TimePoint(interval));
    }
    if (!exposure)
        return;
    // Time points ascend with the ordered intervals, so each period holds one stretch of them.
    mExposedFirst.fill(0, isCase.size());
    // A last index below the first is an empty range, so a person whose period is invalid or not
    // given counts in no interval.
    mExposedLast.fill(-1, isCase.size());
    for (int p = 0; p < isCase.size() && p < periods.size(); ++p) {
        const Interval& period = periods[p];
        if (!QTimes::IsValid(period))
            continue;
        // With points 10, 20, 30, 40 a closed period 20 to 30 gives first 1 and last 2; an open
        // start at 20 gives first 2. A period that falls between two points ends up with last =
        // first - 1, again empty.
        const auto first = std::partition_point(points.begin(), points.end(), [&](qint64 t) {
            return t < period.startTime || (t == period.startTime && !period.inclusiveStart);
        });
        const auto end = std::partition_point(first, points.end(), [&](qint64 t) {
            return t < period.endTime || (t == period.endTime && period.inclusiveEnd);
        });
        mExposedFirst[p] = int(first - points.begin());
        mExposedLast[p] = int(end - points.begin()) - 1;
    }
}

bool QitKernel::Counts(int person, int interval) const
{
    if (!mIsCase[person])
        return false;
    return !mExposure || (interval >= mExposedFirst[person] && interval <= mExposedLast[person]);
}

void QitKernel::Row(int row, const int* perm, double* out) const
{
    // Intervals that no run covers keep -1, which RowSums tells apart from a present case with a
    // count of 0.
    std::fill(out, out + Intervals(), -1.0);
    const int focal = mTable.Cases()[row];
    const auto carrier = [&](int p) {
        if (!perm)
            return p;
        // With focal 4, perm[7] = 4 and perm[4] = 9, neighbour 7 carries person 9.
        const int q = perm[p];
        // The focal case keeps its own label; the neighbour that drew it takes the focal place's.
        return mKeepFocalLabel && q == focal ? perm[focal] : q;
    };
    QVarLengthArray<int, 64> carriers;
    for (const NeighbourTable::Run& run : mTable.Runs(row)) {
        const int* neighbours = mTable.Neighbours(run);
        const int count = run.fullCount + run.tieCount;
        // The neighbours' carriers hold over the whole run; without exposure periods so do their
        // labels, and with them each carrier counts in one stretch of intervals.
        carriers.resize(count);
        for (int i = 0; i < count; ++i)
            carriers[i] = carrier(neighbours[i]);
        if (!mExposure) {
            int full = 0;
            int tied = 0;
            for (int i = 0; i < run.fullCount; ++i)
                full += mIsCase[carriers[i]] != 0;
            for (int i = run.fullCount; i < count; ++i)
                tied += mIsCase[carriers[i]] != 0;
            // Two full and three tied cases with a share of 0.5 give 2 + 3 * 0.5 = 3.5.
            const double value = tied ? full + tied * run.share : double(full);
            std::fill(out + run.first, out + run.last + 1, value);
            continue;
        }
        // A carrier's period can begin or end inside the run, so the labels are counted anew at
        // each interval.
        for (int l = run.first; l <= run.last; ++l) {
            int full = 0;
            int tied = 0;
            for (int i = 0; i < run.fullCount; ++i)
                full += Counts(carriers[i], l);
            for (int i = run.fullCount; i < count; ++i)
                tied += Counts(carriers[i], l);
            out[l] = tied ? full + tied * run.share : double(full);
        }
    }
}

void QitKernel::RowSums(const double* values, double& sum, double& duration) const
{
    sum = 0.0;
    duration = 0.0;
    for (int l = 0; l < Intervals(); ++l) {
        const double v = values[l];
        // Durations 10, 20, 30 with values 2, 0, -1 give the sum 20 and the duration 30, or 60
        // when the focal label is not kept.
        if (v >= 0.0 || !mKeepFocalLabel)
            duration += double(mDurations[l]);
        if (v >= 1.0)
            sum += v * double(mDurations[l]);
    }
}

QSums AggregateQits(const QitKernel& kernel, const QVector<double>& qits, bool weighted)
{
    QSums sums;
    const int rows = kernel.Rows();
    const int intervals = kernel.Intervals();
    sums.qis.fill(0.0, rows);
    sums.qts.fill(0.0, intervals);
    double total = 0.0;
    for (int row = 0; row < rows; ++row) {
        // Widened before multiplying, since rows times intervals can exceed the range of int.
        const double* values = qits.constData() + qint64(row) * intervals;
        double sum = 0.0;
        double duration = 0.0;
        kernel.RowSums(values, sum, duration);
        sums.global += sum;
        total += duration;
        sums.qis[row] = weighted ? (duration > 0.0 ? sum / duration : std::numeric_limits<double>::quiet_NaN()) : sum;
        for (int l = 0; l < intervals; ++l)
            if (values[l] >= 1.0)
                sums.qts[l] += values[l];
    }
    // The ratio of the totals, not the mean of the Qi: rows with sums 20 and 30 over durations 10
    // and 30 have Qi 2 and 1 but a global value of 50 / 40 = 1.25.
    if (weighted)
        sums.global = total > 0.0 ? sums.global / total : 0.0;
    return sums;
}
