/*
 * Drives a local statistic from reading its inputs to showing its results. Run creates the outputs
 * first, then hands each interval with values to the subclass, which calls back into Standardise,
 * LoadNeighbours and StoreDecimals. A skipped interval lets the loop go on, while a cancelled one
 * ends the run. The inputs, geography and dataset properties that the helpers use are set at the
 * start of Run.
 */
#include "IntervalMethodRun.h"

#include "AnalysisIntervals.h"
#include "ResultStore.h"

#include <cmath>

IntervalMethodRun::IntervalMethodRun(const Texts& texts, const QVector<MethodParameter>& values, MethodReport* report)
    : mValues(values), mReport(report), mTexts(texts), mLog(texts.methodName, texts.resultName)
{
}

bool IntervalMethodRun::Run()
{
    if (!mInputs.Read(mValues, mTexts.methodName))
        return false;
    mGeographyId = VELT_GetGeographyId(mInputs.datasetId);
    mGeography = VELT_GetGeographyProperties(mGeographyId);
    mDataset = VELT_GetDatasetProperties(mInputs.datasetId);
    // The subclass needs the dataset ids before the first interval, and the geography and dataset
    // read above to create them.
    CreateOutputs(OutputFolderPath(mDataset, mInputs.folderName));

    VELT_Progress progress(mTexts.progressTitle, mTexts.progressText, "Cancel");
    const QVector<Interval> intervals =
        AnalysisIntervals(mInputs.datasetId, mGeographyId, mInputs.startTime, mInputs.endTime);
    for (int i = 0; i < intervals.size(); ++i) {
        const QString intervalText = IntervalText(mGeography.timeFormat, intervals[i]);
        AnalysedInterval analysed(mInputs.datasetId, mGeographyId, int(mGeography.objectCount), intervals[i]);
        if (!analysed.HasValues()) {
            mLog.NoValidData(intervalText);
            continue;
        }
        if (AnalyseInterval(analysed, intervalText, i, intervals.size()) == Outcome::Canceled)
            return mLog.Canceled();
    }
    AfterIntervals();
    // Display comes after this check, so nothing is shown for a run whose outputs were not kept.
    if (!mLog.KeepUnlessEmpty(mList))
        return false;
    Display(intervals);
    return true;
}

IntervalMethodRun::Outcome IntervalMethodRun::LoadNeighbours(AnalysedInterval& analysed, const QString& intervalText,
                                                             int index, int count) const
{
    // The interval's part of the bar is shared by the work: reading the weights walks every row
    // once, as each of the observed and permuted runs of the statistic does after it.
    const qint64 lower = qint64(100) * index / count;
    // Equals the lower bound of the next index, so the sections join without gaps: index 1 of 4
    // covers 25 to 50.
    const qint64 upper = (qint64(100) * index + 100) / count;
    // The permutations plus the observed run and the reading of the weights. With 3 permutations
    // that makes 5 parts, so in a section from 25 to 50 the weights take 25 to 30.
    const qint64 runs = qint64(mInputs.permutations) + 2;
    VELT_Progress::SetProgressBarSubSection(int(lower), int(lower + (upper - lower) / runs));
    if (!analysed.LoadWeights(mInputs.weightSetId))
        return Outcome::Canceled;
    if (!analysed.AnyNeighbours()) {
        mLog.NoNeighbours(intervalText);
        return Outcome::Skipped;
    }
    VELT_Progress::SetNextProgressBarSubSection(int(upper));
    return Outcome::Done;
}

bool IntervalMethodRun::Standardise(const AnalysedInterval& analysed, QVector<double>& z) const
{
    double mean = 0.0, sd = 0.0;
    VELT_GetMean(mInputs.datasetId, 0, analysed.time(), mean);
    VELT_GetStddev(mInputs.datasetId, 0, analysed.time(), sd);
    // sd starts at 0, so a call that leaves it unset also ends here. This keeps a zero or
    // non-finite deviation out of the z-scores.
    if (sd == 0.0 || !std::isfinite(sd))
        return false;
    z = ResultStore::ZScores(analysed.values(), mean, sd);
    return true;
}

void IntervalMethodRun::StoreDecimals(int datasetId, const Interval& interval, const QVector<double>& values,
                                      const VELT_MissingData& missing) const
{
    ResultStore::StoreDecimals(datasetId, interval, values, missing, ResultStore::DecimalType(mGeography));
}
