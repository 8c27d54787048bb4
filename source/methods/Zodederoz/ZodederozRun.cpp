/*
 * Runs the rate comparison: it reads the parameters, creates the output datasets, analyses one
 * interval after the other and shows maps of the labels. For each interval, slices of the four
 * inputs feed RateDisparity object by object, and two DisparityStatistic members collect, label
 * and store the results. The steps share the ids, flags and thresholds held as members, so
 * ReadInputs has to come first and the geography must be known before the outputs are created.
 * When both statistics are asked for, a further dataset records where their significance agrees.
 */
#include "ZodederozRun.h"

#include "AnalysisIntervals.h"
#include "ClusterMap.h"
#include "LocalMethodDescriptors.h"
#include "PositionalParameters.h"
#include "ResultStore.h"
#include "RunLog.h"

namespace {
const RunLog& Log()
{
    static const RunLog log("Zodederoz method", "Zodederoz");
    return log;
}
} // namespace

ZodederozRun::InputSlice::InputSlice(int datasetId, qint64 time)
{
    // A dataset without values at the time leaves every object missing.
    if (!VELT_GetNumericValues(datasetId, 0, time, values, missing))
        values.clear();
}

// The size test comes first, so a cleared or short value list counts as missing and callers can
// index values once this is true.
bool ZodederozRun::InputSlice::Has(int object) const { return object < values.size() && !missing.contains(object); }

ZodederozRun::ZodederozRun(const QVector<MethodParameter>& values, MethodReport* report)
    : mValues(values), mReport(report)
{
}

// The positions follow the parameter list of the method's record. Nothing is read from the list
// until CheckCount has accepted its length.
bool ZodederozRun::ReadInputs()
{
    const PositionalParameters p(mValues);
    if (!p.CheckCount(ValueCount, PositionalParameters::CountRule::AtLeast, QStringLiteral("Zodederoz method")))
        return false;
    mReferenceRateId = p.Int(0);
    mReferencePopulationId = p.Int(1);
    mTargetRateId = p.Int(2);
    mTargetPopulationId = p.Int(3);
    // "Both" sets this flag and the next one; the other two texts set one each.
    mDifferenceAsked = p.TextIs(4, QLatin1String("Rate difference")) || p.TextIs(4, QLatin1String("Both"));
    mRatioAsked = p.TextIs(4, QLatin1String("Rate ratio")) || p.TextIs(4, QLatin1String("Both"));
    mStartTime = p.Integer(5);
    mEndTime = p.Integer(6);
    // Must be read before the difference threshold, which is divided by it: 5 per 100000 persons
    // becomes 0.00005.
    mMultiplier = p.Int(7);
    mTwoTailed = p.IsYes(8);
    // The difference threshold is entered per multiplier persons, like the rates.
    mDifferenceThreshold = p.Decimal(9) / mMultiplier;
    mRatioThreshold = p.Decimal(10);
    mAlpha = p.Decimal(11);
    mCorrection = MultipleTesting::FromText(p.Text(12));
    mFolderName = p.Text(13);
    return true;
}

void ZodederozRun::CreateOutputs()
{
    const QString folder = OutputFolderPath(VELT_GetDatasetProperties(mTargetRateId), mFolderName);
    if (mDifferenceAsked)
        mDifference.CreateOutputs(mList, mValues, mGeographyId, folder, "Zodederoz statistic using rate differences ",
                                  "Rate difference", mReport);
    if (mRatioAsked)
        mRatio.CreateOutputs(mList, mValues, mGeographyId, folder, "Zodederoz statistic using rate ratios ",
                             "Rate ratio", mReport);
    // Agreement can only be judged with both statistics; otherwise no such dataset is created and
    // StoreMatches is not called.
    if (mDifferenceAsked && mRatioAsked) {
        // Listed with the run's datasets, but not in the report.
        mMatchesId = mList.AddNewTextOutputDataset(MethodId, mValues, mGeographyId, QStringLiteral("RR-RD matches"), 1,
                                                   1, folder);
        if (mMatchesId >= 0)
            VELT_SetShortDescription(mMatchesId,
                                     QStringLiteral("Matches between the difference and ratio disparity statistics"));
    }
}

// Merges the times of the four inputs and cuts them to the requested period, both ends included.
QVector<Interval> ZodederozRun::AnalysisIntervals() const
{
    QVector<Interval> merged;
    for (int id : { mReferenceRateId, mReferencePopulationId, mTargetRateId, mTargetPopulationId }) {
        QVector<Interval> times;
        VELT_GetAllDatasetTimes(id, 0, times);
        // The first dataset that has times starts the list, and later ones are merged into it.
        merged = merged.isEmpty() ? times : VELT_MergeIntervals(merged, times);
    }
    Interval range;
    range.startTime = mStartTime;
    range.endTime = mEndTime;
    range.inclusiveStart = range.inclusiveEnd = true;
    // Datasets without times leave nothing to analyse (an empty list would otherwise not restrict).
    return VELT_IntervalIntersection({ range }, merged, true);
}

bool ZodederozRun::Run()
{
    if (!ReadInputs())
        return false;
    // The reference rate dataset supplies the geography for the whole run, and its object count
    // sizes all results.
    mGeographyId = VELT_GetGeographyId(mReferenceRateId);
    mGeography = VELT_GetGeographyProperties(mGeographyId);
    mObjectCount = int(mGeography.objectCount);
    CreateOutputs();

    VELT_Progress progress("Zodederoz", "Calculating disparity...", "Cancel");
    const QVector<Interval> intervals = AnalysisIntervals();
    for (int k = 0; k < intervals.size(); ++k)
        if (!AnalyseInterval(intervals[k], k, intervals.size()))
            return Log().Canceled();
    // Decided after all intervals, since a single interval may add nothing when all its objects
    // are missing.
    if (!Log().KeepUnlessEmpty(mList))
        return false;
    ShowMaps(DisplayTime(intervals));
    return true;
}

bool ZodederozRun::AnalyseInterval(const Interval& interval, int index, int count)
{
    const qint64 time = AnalysisTime(interval);
    // Gives each interval its share of the bar: with three intervals, the second (index 1) runs
    // from 33 to 66 percent.
    VELT_Progress::SetProgressBarSubSection(100 * index / count, (100 * index + 100) / count);
    const InputSlice referenceRates(mReferenceRateId, time);
    const InputSlice referencePopulations(mReferencePopulationId, time);
    const InputSlice targetRates(mTargetRateId, time);
    const InputSlice targetPopulations(mTargetPopulationId, time);
    const RateDisparity disparity(mTwoTailed, mDifferenceThreshold, mRatioThreshold);
    // Both are reset whichever is asked for, because the loop calls SetMissing on both.
    mDifference.Begin(mObjectCount);
    mRatio.Begin(mObjectCount);

    int missingInBoth = 0;
    int shownPercent = -1;
    for (int i = 0; i < mObjectCount; ++i) {
        const bool read =
            referenceRates.Has(i) && referencePopulations.Has(i) && targetRates.Has(i) && targetPopulations.Has(i);
        // Rates become proportions here: 50 per 100000 turns into 0.0005. Unread objects get 0
        // instead of an index into a list that may be too short.
        const double rR = read ? referenceRates.values[i] / mMultiplier : 0.0;
        const double rT = read ? targetRates.values[i] / mMultiplier : 0.0;
        const double nR = read ? referencePopulations.values[i] : 0.0;
        const double nT = read ? targetPopulations.values[i] : 0.0;
        if (!read || RateDisparity::Excluded(rR, nR, rT, nT)) {
            mDifference.SetMissing(i);
            mRatio.SetMissing(i);
            ++missingInBoth;
            continue;
        }
        // The multiplier scales the difference back to the units of the input rates: 0.0005 -
        // 0.0003 is stored as 20 per 100000.
        if (mDifferenceAsked)
            mDifference.Set(i, disparity.Difference(rR, nR, rT, nT), mMultiplier);
        if (mRatioAsked)
            mRatio.Set(i, disparity.Ratio(rR, nR, rT, nT));
        // The dialog is updated once per percent; a cancel is seen at the next update.
        const int percent = int(100LL * i / mObjectCount);
        // Starting from -1 makes the first object that gets here update the dialog, even at 0
        // percent.
        if (percent != shownPercent) {
            shownPercent = percent;
            if (!VELT_Progress::UpdateProgress(percent, "Calculating disparity..."))
                return false;
        }
    }

    const QString intervalText = IntervalText(mGeography.timeFormat, interval);
    // Counts only objects unread or excluded above, not those that a statistic itself rejected.
    // Returning true lets the run go on to the next interval, with nothing stored for this one.
    if (missingInBoth == mObjectCount) {
        VELT_AddToLog(QStringLiteral("Zodederoz method: All data missing in the interval %1. Skipping calculations.")
                          .arg(intervalText));
        return true;
    }
    // Labelling waits until the object loop is done, because the corrections rank the p values of
    // the whole interval.
    if (mDifferenceAsked) {
        LogUndefined(mDifference, "RD", intervalText);
        mDifference.Label(mAlpha, mCorrection, mTwoTailed);
        mDifference.Store(interval);
    }
    if (mRatioAsked) {
        LogUndefined(mRatio, "RR", intervalText);
        mRatio.Label(mAlpha, mCorrection, mTwoTailed);
        mRatio.Store(interval);
    }
    // Has to follow both Label calls, whose texts it compares.
    if (mDifferenceAsked && mRatioAsked)
        StoreMatches(interval);
    return true;
}

void ZodederozRun::LogUndefined(const DisparityStatistic& statistic, const char* outputs,
                                const QString& intervalText) const
{
    const int count = statistic.UndefinedCount();
    // The count covers only the Undefined outcome, so objects without a reference rate are missing
    // in the ratio outputs without being logged here.
    if (count == 0)
        return;
    const QString why = QLatin1String(outputs) == QLatin1String("RD")
                            ? QStringLiteral("the variance of the rate difference is not positive")
                            : QStringLiteral("the rate ratio has no logarithm or its variance is not positive");
    VELT_AddToLog(QStringLiteral("Zodederoz method: %1 object(s) in the interval %2 are missing in the %3 outputs: %4.")
                      .arg(count)
                      .arg(intervalText, QLatin1String(outputs), why));
}

void ZodederozRun::StoreMatches(const Interval& interval) const
{
    // An object missing in either statistic is missing here, since one label alone cannot be
    // compared.
    const QSet<int> missing = mDifference.Missing() + mRatio.Missing();
    // Only significance is compared, not direction: "Significant(RD > 0)" and "Significant(RR >
    // 1)" both shorten to "Significant" and match.
    QVector<QString> matches(mObjectCount);
    for (int i = 0; i < mObjectCount; ++i)
        if (!missing.contains(i))
            // "Significant" or "Not signifi": either both are significant or neither is.
            matches[i] = mDifference.Labels()[i].left(11) == mRatio.Labels()[i].left(11) ? QStringLiteral("Matched")
                                                                                         : QStringLiteral("Unmatched");
    ResultStore::StoreTexts(mMatchesId, interval, matches, VELT_MissingData(missing));
}

qint64 ZodederozRun::DisplayTime(const QVector<Interval>& intervals) const
{
    // With both statistics, the difference labels alone decide the time of all maps.
    const int labels = mDifferenceAsked ? mDifference.LabelDatasetId() : mRatio.LabelDatasetId();
    for (const Interval& interval : intervals) {
        // The global qualifier is needed because the member function of the same name hides the
        // free one.
        const qint64 time = ::DisplayTime(interval);
        if (VELT_HasDataAtTime(labels, time))
            return time;
    }
    // Reached when no interval has labels; ShowMaps then skips each map that has no data at this
    // time.
    return mStartTime;
}

void ZodederozRun::ShowMaps(qint64 time) const
{
    if (mGeography.metaData.value(QStringLiteral("Usage")).toString() == QLatin1String("Dummy"))
        return;
    QList<int> windows;
    // Opens a map only for a dataset that exists and has data at the time, and remembers the
    // window if one was opened.
    const auto show = [&](int labelDatasetId, const char* title, const ColorSchemeInfo& scheme) {
        if (labelDatasetId < 0 || !VELT_HasDataAtTime(labelDatasetId, time))
            return;
        const int window = VELT_DisplayMap(mGeographyId, time, QString::fromUtf8(title), scheme, ColorSchemeInfo(),
                                           SymbolSchemeInfo());
        if (window >= 0)
            windows.append(window);
    };
    if (mDifferenceAsked)
        show(mDifference.LabelDatasetId(), "Zodederoz differences", mDifference.LabelScheme(mTwoTailed));
    if (mRatioAsked)
        show(mRatio.LabelDatasetId(), "Zodederoz ratios", mRatio.LabelScheme(mTwoTailed));
    if (mDifferenceAsked && mRatioAsked)
        show(mMatchesId, "Zodederoz matches",
             ClusterScheme(mMatchesId,
                           { { "Matched", "Matched", 0xffc8c8c8 }, { "Unmatched", "Unmatched", 0xffe31a1c } }));
    // Synchronising needs at least two windows.
    if (windows.size() > 1)
        VELT_TimeSyncWindows(windows, time);
}
