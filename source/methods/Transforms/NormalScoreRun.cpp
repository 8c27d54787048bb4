/*
 * Replaces the values of a dataset by normal scores, one interval at a time, and stores them in a
 * new dataset. Run reads four positional values, creates the output and walks the intervals, while
 * NormalScores does the computation on the containers of a single interval. Unusable weights skip
 * an interval and let the run continue, but a cancel or a lack of memory ends it. The spatial
 * weights are fetched only when ties are to be broken, and their presence is what makes
 * NormalScores break them.
 */
#include "NormalScoreRun.h"

#include "AnalysisIntervals.h"
#include "DatasetLevelFolder.h"
#include "NormalScores.h"
#include "PositionalParameters.h"
#include "RunLog.h"

#include <new>

namespace {
constexpr int ValueCount = 4;
const char* const ProgressText = "Performing normal-score transformation...";
} // namespace

// The values are held by reference and must outlive this object; the report may be null.
NormalScoreRun::NormalScoreRun(const QVector<MethodParameter>& values, MethodReport* report)
    : mValues(values), mReport(report)
{
}

// Logs the cancel and returns false, which Run passes on as its own result.
bool NormalScoreRun::Canceled() const
{
    VELT_AddToLog(QStringLiteral("Normal-score transform canceled"));
    return false;
}

bool NormalScoreRun::Run()
{
    const PositionalParameters p(mValues);
    if (!p.CheckCount(ValueCount, PositionalParameters::CountRule::AtLeast,
                      QStringLiteral("Normal-score transform method")))
        return false;
    mDatasetId = p.Int(0);
    // Any negative id is stored as -1, so that the later tests need only compare with 0.
    mWeightDatasetId = p.Integer(1) < 0 ? -1 : p.Int(1);
    mBreakTies = p.IsYes(2);
    // Read in every run, but used only when mBreakTies is set.
    mWeightSetId = p.Int(3);

    const int geographyId = VELT_GetGeographyId(mDatasetId);
    mGeography = VELT_GetGeographyProperties(geographyId);
    const DatasetProps dataset = VELT_GetDatasetProperties(mDatasetId);
    // Created ahead of the interval loop, so the report holds the output's id even when a later
    // interval cancels or fails.
    const int outputId =
        mList.AddNewOutputDataset(QStringLiteral(":NormalScoreTransform"), mValues, geographyId,
                                  dataset.name + QStringLiteral(" normal scores"), 1, 1, DatasetLevelFolder(dataset));
    if (mReport)
        mReport->datasetIds.append(outputId);

    VELT_Progress progress("Normal-score transformation", ProgressText, "Cancel");
    const QVector<Interval> intervals = Intervals();
    const int n = intervals.size();
    for (int c = 0; c < n; ++c) {
        // Splits the bar evenly: with four intervals, c = 1 covers 25 to 50. An empty list never
        // enters the loop, so n is not 0 here.
        VELT_Progress::SetProgressBarSubSection(c * 100 / n, (c * 100 + 100) / n);
        const Outcome outcome = TransformInterval(intervals[c], outputId);
        if (outcome == Outcome::Canceled)
            return Canceled();
        // No log line is written here, because the warning dialog in TransformInterval has already
        // told the user.
        if (outcome == Outcome::Failed)
            return false;
        // Fills the interval's section also when it was skipped, and gives the user a chance to
        // cancel between intervals.
        if (!VELT_Progress::UpdateProgress(100, ProgressText))
            return Canceled();
    }
    return RunLog("Normal-score transform", "Normal-score transform").KeepUnlessEmpty(mList);
}

QVector<Interval> NormalScoreRun::Intervals() const
{
    QVector<Interval> intervals;
    VELT_GetAllDatasetTimes(mDatasetId, 0, intervals);
    if (mWeightDatasetId < 0)
        return intervals;
    QVector<Interval> weightIntervals;
    VELT_GetAllDatasetTimes(mWeightDatasetId, 0, weightIntervals);
    // Either dataset without times leaves nothing to transform.
    return VELT_IntervalIntersection(weightIntervals, intervals, true);
}

// Looks at the weights alone, not at the values. A positive weight at an object without a value
// therefore passes here and is caught later as Outcome::NoWeight.
bool NormalScoreRun::UsableWeights(const VELT_ConstDataContainer& weights, const QString& intervalText) const
{
    bool anyPositive = false;
    for (int i = 0; i < weights.count(); ++i) {
        if (weights.isMissing(i))
            continue;
        const double weight = weights.value(i);
        // One negative weight rejects the interval at once, since the weights are divided by their
        // sum and used as shares of a probability.
        if (weight < 0.0) {
            VELT_AddToLog(QStringLiteral("The weight dataset contains negative values at time interval, %1.  "
                                         "The interval was skipped.")
                              .arg(intervalText));
            return false;
        }
        anyPositive = anyPositive || weight > 0.0;
    }
    if (!anyPositive)
        VELT_AddToLog(QStringLiteral("The weight dataset contains only zeroes at time interval, %1.  "
                                     "The interval was skipped.")
                          .arg(intervalText));
    return anyPositive;
}

// Nothing is added to the output until the scores are complete, so each outcome other than Stored
// leaves this interval without data.
NormalScoreRun::Outcome NormalScoreRun::TransformInterval(const Interval& interval, int outputId)
{
    const qint64 time = AnalysisTime(interval);
    const QString intervalText = IntervalText(mGeography.timeFormat, interval);
    WeightsAtT handle;
    if (mBreakTies) {
        handle = VELT_GetSpatialWeightsHandle(mWeightSetId, time, true);
        // Without a weight set ties cannot be broken, and this is treated as a cancel: it ends the
        // whole run, not just this interval.
        if (!handle.set)
            return Outcome::Canceled;
    }
    const VELT_ConstDataContainer values(mDatasetId, time, 0, false);
    VELT_ConstDataContainer weights;
    if (mWeightDatasetId >= 0) {
        weights = VELT_ConstDataContainer(mWeightDatasetId, time, 0, false);
        if (!UsableWeights(weights, intervalText))
            return Outcome::Skipped;
    }

    VELT_DataContainer scores;
    try {
        // The computation gets a null pointer when there is no weight dataset, which gives each
        // value an equal share.
        NormalScores computation(values, mWeightDatasetId >= 0 ? &weights : nullptr, handle);
        switch (computation.Compute(scores)) {
        case NormalScores::Outcome::Canceled: return Outcome::Canceled;
        case NormalScores::Outcome::NoWeight:
            // Positive weights only where the values are missing: nothing carries a share.
            VELT_AddToLog(QStringLiteral("The weight dataset has no positive weight at an object with a value at "
                                         "time interval, %1.  The interval was skipped.")
                              .arg(intervalText));
            return Outcome::Skipped;
        case NormalScores::Outcome::Done: break;
        }
    } catch (const std::bad_alloc&) {
        VELT_ShowWarningDialog(QStringLiteral("Insufficient memory"),
                               QStringLiteral("There is insufficient memory to perform a normal-score "
                                              "transformation on this dataset"));
        return Outcome::Failed;
    }
    VELT_AddDataValues(outputId, 0, interval, scores, true, true);
    return Outcome::Stored;
}
