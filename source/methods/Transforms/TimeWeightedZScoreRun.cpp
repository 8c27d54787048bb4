/*
 * Makes up to three passes over the dataset: one sums value times length and total length for the
 * mean, one sums the weighted squared deviations from that mean, and the last stores (value -
 * mean) / sd. Each pass takes a slice route or a series route according to the dataset's storage
 * type. The order matters: the walks read mDatasetId, mGeography and mDataset, the second pass
 * reads mMean, and storing reads mMean and mSd. The output dataset is created only once both
 * statistics are usable, so a refusal or an early cancel comes before it exists.
 */
#include "TimeWeightedZScoreRun.h"

#include "AnalysisIntervals.h"
#include "DatasetLevelFolder.h"
#include "PositionalParameters.h"
#include "ResultStore.h"
#include "RunLog.h"

#include <cmath>

namespace {
constexpr int ValueCount = 2;

// The times are subtracted before the conversion to double. An interval that starts and ends at
// the same time has length 0: its value does not affect the mean or the spread, but it still
// receives a score.
double Length(const Interval& interval) { return double(interval.endTime - interval.startTime); }

double ObservedValue(const datum& observation)
{
    // Any type other than Decimal is read from the integer member.
    return observation.type != datum::Decimal ? double(observation.integer) : observation.decimal;
}

const RunLog& Log()
{
    // Built on the first call and shared by later runs.
    static const RunLog log("Z score", "Z score");
    return log;
}
} // namespace

TimeWeightedZScoreRun::TimeWeightedZScoreRun(const QVector<MethodParameter>& values, MethodReport* report)
    : mValues(values), mReport(report)
{
}

bool TimeWeightedZScoreRun::VisitValues(const Visit& visit, int first, int span) const
{
    return mDataset.storageType == VectorStorage::TimeSlice ? VisitSlices(visit, first, span)
                                                            : VisitSeries(visit, first, span);
}

// The common loop behind both reading and storing slices. A slice may hold fewer values than the
// geography has objects, so the shorter count bounds the index.
bool TimeWeightedZScoreRun::WalkSlices(int first, int span, const SliceValue& onValue, const SliceEnd& onEnd) const
{
    QVector<Interval> intervals;
    VELT_GetTimeSliceDataIntervals(mDatasetId, 0, intervals);
    const int n = intervals.size();
    const int objects = int(mGeography.objectCount);
    for (int i = 0; i < n; ++i) {
        const VELT_ConstDataContainer values(mDatasetId, AnalysisTime(intervals[i]), 0, false);
        const int count = std::min(objects, values.count());
        for (int j = 0; j < count; ++j) {
            if (!values.isMissing(j))
                onValue(intervals[i], j, values.value(j));
            // Checked at index 0 and every 1000 after it. With first 25, span 25, 4 slices and
            // half of the third one done, (0.5 + 2) * 25 / 4 is 15.6, cut to 15, which shows 40
            // percent. A cancel returns before onEnd, so a partly read slice is not stored.
            if (j % 1000 == 0
                && !VELT_Progress::UpdateProgress(int((double(j) / count + i) * span / n) + first, nullptr))
                return false;
        }
        // VisitSlices passes an empty function here, and calling an empty std::function throws.
        if (onEnd)
            onEnd(intervals[i], values);
    }
    return true;
}

bool TimeWeightedZScoreRun::VisitSlices(const Visit& visit, int first, int span) const
{
    return WalkSlices(first, span, [&](const Interval& interval, int, double v) { visit(v, Length(interval)); }, {});
}

bool TimeWeightedZScoreRun::VisitSeries(const Visit& visit, int first, int span) const
{
    const int objects = int(mGeography.objectCount);
    for (int j = 0; j < objects; ++j) {
        QVector<Interval> intervals;
        QVector<datum> data;
        VELT_GetObjectDataValues(mDatasetId, 0, unsigned(j), intervals, data);
        // Intervals and data belong together by position; surplus entries in the longer list are
        // ignored.
        for (int k = 0; k < std::min(intervals.size(), data.size()); ++k)
            visit(ObservedValue(data[k]), Length(intervals[k]));
        // The product comes first because this is integer arithmetic: j / objects alone would be 0
        // throughout the loop.
        if (!VELT_Progress::UpdateProgress(span * j / objects + first, nullptr))
            return false;
    }
    return true;
}

bool TimeWeightedZScoreRun::StoreSlices(int outputId) const
{
    // One buffer serves all slices: the value callback fills it and the end callback stores it.
    QVector<double> z(int(mGeography.objectCount), 0.0);
    return WalkSlices(
        50, 50, [&](const Interval&, int j, double v) { z[j] = (v - mMean) / mSd; },
        [&](const Interval& interval, const VELT_ConstDataContainer& values) {
        // The input slice's missing record goes along with the scores, since a missing index holds
        // only the filler 0 in z.
        ResultStore::StoreDecimals(outputId, interval, z, values.getMissingData(),
                                   ResultStore::DecimalType(mGeography));
        // Without this reset, an index missing from the next slice would still hold this slice's
        // score.
        z.fill(0.0);
        });
}

bool TimeWeightedZScoreRun::StoreSeries(int outputId) const
{
    const int objects = int(mGeography.objectCount);
    for (int j = 0; j < objects; ++j) {
        QVector<Interval> intervals;
        QVector<datum> data;
        VELT_GetObjectDataValues(mDatasetId, 0, unsigned(j), intervals, data);
        QMap<Interval, double> series;
        // The map is keyed by interval, so a second value under an equal interval replaces the
        // first.
        for (int k = 0; k < std::min(intervals.size(), data.size()); ++k)
            series.insert(intervals[k], (ObservedValue(data[k]) - mMean) / mSd);
        VELT_SetTimeSeriesData(outputId, 0, unsigned(j), series);
        if (!VELT_Progress::UpdateProgress(50 * j / objects + 50, nullptr))
            return false;
    }
    return true;
}

// Returns false so that Run can hand the refusal straight back as its own result.
bool TimeWeightedZScoreRun::Refuse() const
{
    VELT_ShowWarningDialog(QStringLiteral("Method warning"),
                           QStringLiteral("The dataset's standard deviation is 0.  No z-scores were calculated"));
    VELT_AddToLog(QStringLiteral("The dataset's standard deviation is 0.  No z-scores were calculated."));
    return false;
}

bool TimeWeightedZScoreRun::Run()
{
    const PositionalParameters p(mValues);
    if (!p.CheckCount(ValueCount, PositionalParameters::CountRule::AtLeast,
                      QStringLiteral("Z-score standardization method")))
        return false;
    // Parameter 0 is the input dataset and parameter 1 the output name. The count check above has
    // to pass before either is read.
    mDatasetId = p.Int(0);
    const int geographyId = VELT_GetGeographyId(mDatasetId);
    mGeography = VELT_GetGeographyProperties(geographyId);
    mDataset = VELT_GetDatasetProperties(mDatasetId);

    VELT_Progress progress("Z score", "Calculating Z scores...", "Cancel");
    VELT_Progress::SetProgressText("Calculating weighted mean...");
    double weightedSum = 0.0, totalLength = 0.0;
    if (!VisitValues(
            [&](double v, double d) {
        weightedSum += v * d;
        totalLength += d;
            },
            0, 25))
        return Log().Canceled();
    // Intervals of length 0 carry no weight: with no other, there is no mean.
    if (!(totalLength > 0.0))
        return Refuse();
    mMean = weightedSum / totalLength;
    // The spread from a second pass over the deviations, so that a large common offset does not
    // cancel it as sum(v^2) / C - mean^2 would.
    double squares = 0.0;
    if (!VisitValues([&](double v, double d) { squares += d * (v - mMean) * (v - mMean); }, 25, 25))
        return Log().Canceled();
    // Value 10 over length 1 and 20 over length 3 give the mean 70 / 4 = 17.5 and squares 56.25 +
    // 18.75 = 75, so sd is the root of 18.75, about 4.33, and the scores are about -1.73 and 0.58.
    mSd = std::sqrt(squares / totalLength);
    // A NaN or infinite input value makes the sums non-finite and ends here too, before anything
    // is divided by mSd.
    if (mSd == 0.0 || !std::isfinite(mSd))
        return Refuse();

    const int outputId =
        mList.AddNewOutputDataset(MethodId, mValues, geographyId, p.Text(1), 1, 1, DatasetLevelFolder(mDataset));
    VELT_Progress::SetProgressText("Calculating Z scores...");
    const bool stored =
        mDataset.storageType == VectorStorage::TimeSlice ? StoreSlices(outputId) : StoreSeries(outputId);
    if (!stored)
        return Log().Canceled();
    VELT_SetShortDescription(outputId, QStringLiteral("Time-weighted Z-score standardization of the parent data set"));
    // The caller may pass no report; with one, the id is added only after all scores are stored.
    if (mReport)
        mReport->datasetIds.append(outputId);
    return Log().KeepUnlessEmpty(mList);
}
