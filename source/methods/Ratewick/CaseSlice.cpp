/*
 * Reads cases and populations at one time into arrays of equal length, indexed by object number,
 * and adds up the totals over the objects that have both values.
 */
#include "CaseSlice.h"

#include <cmath>

CaseSlice::CaseSlice(int caseDatasetId, int populationDatasetId, qint64 time)
{
    const VELT_ConstDataContainer cases(caseDatasetId, time, 0, false);
    const VELT_ConstDataContainer populations(populationDatasetId, time, 0, false);
    const int n = populations.count();
    mCases.fill(0.0, n);
    mPopulations.fill(0.0, n);
    // The sum joins both records: an object missing in either dataset is missing here. Its entries
    // stay 0 in the arrays, so callers must ask IsMissing to tell it from a true zero.
    missing = populations.getMissingData() + cases.getMissingData();
    for (int i = 0; i < n; ++i) {
        if (missing.isMissing(i))
            continue;
        // A value the case data does not reach, or one that is no number, takes no part.
        const double c = i < cases.count() ? cases.value(i) : std::nan("");
        const double p = populations.value(i);
        if (!std::isfinite(c) || !std::isfinite(p)) {
            missing.setMissing(i);
            continue;
        }
        mCases[i] = c;
        mPopulations[i] = p;
        valid.append(i);
        totalCases += c;
        totalPopulation += p;
    }
}

// The range includes both of its ends. The result is empty when no data interval falls within it.
QVector<Interval> CaseAnalysisIntervals(int caseDatasetId, int populationDatasetId, qint64 start, qint64 end)
{
    QVector<Interval> caseTimes, populationTimes;
    VELT_GetAllDatasetTimes(caseDatasetId, 0, caseTimes);
    VELT_GetAllDatasetTimes(populationDatasetId, 0, populationTimes);
    Interval range;
    range.startTime = start;
    range.endTime = end;
    range.inclusiveStart = range.inclusiveEnd = true;
    // Datasets without data leave nothing to analyse.
    return VELT_IntervalIntersection(VELT_MergeIntervals(caseTimes, populationTimes), { range }, true);
}
