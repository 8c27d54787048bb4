#include "UnivariateLisaRun.h"

#include "AnalysisIntervals.h"
#include "MoranDisplay.h"
#include "MoranFunctors.h"
#include "MoranPermutations.h"
#include "MoranSignificance.h"
#include "OutputList.h"
#include "ResultStore.h"
#include "WeightRowsCache.h"

#include <cmath>

namespace
{
enum Output { ZScores, Lag, Ii, Labels, PValues };

QString TableRow(const QString& intervalText, double statistic, double p, double alpha)
{
    if (!std::isfinite(statistic))
        return QStringLiteral("<tr><td>%1</td><td>-</td><td>-</td></tr>").arg(intervalText);
    const QString pText = QString::number(p, 'f', 6);
    return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
        .arg(intervalText, QString::number(statistic, 'f', 6),
             p <= alpha ? QStringLiteral("<font color=red>%1</font>").arg(pText) : pText);
}
} // namespace

UnivariateLisaRun::UnivariateLisaRun(const QVector<MethodParameter>& values, MethodReport* report)
    : mValues(values), mReport(report), mLog("Univariate local Moran", "Local Moran")
{
}

bool UnivariateLisaRun::Run()
{
    if (!mInputs.Read(mValues, "Univariate local Moran"))
        return false;
    mGeographyId = VELT_GetGeographyId(mInputs.datasetId);
    mGeography = VELT_GetGeographyProperties(mGeographyId);
    mDataset = VELT_GetDatasetProperties(mInputs.datasetId);
    CreateOutputs();

    VELT_Progress progress("Local Moran", "Calculating Univariate local Moran...", "Cancel");
    mTable = QStringLiteral("<p><table border=\"1\"><tr><td><b>Time</b></td><td><b>Moran's I</b></td>"
                            "<td><b>P value</b></td></tr>");
    const QVector<Interval> intervals =
        AnalysisIntervals(mInputs.datasetId, mGeographyId, mInputs.startTime, mInputs.endTime);
    for (int k = 0; k < intervals.size(); ++k)
        if (AnalyseInterval(intervals[k], k, intervals.size()) == Outcome::Canceled)
            return mLog.Canceled();

    VELT_Progress::Close();
    if (mTableRows > 0)
        VELT_AddToLog(mTable + QStringLiteral("</table></p>"));
    if (!mLog.KeepUnlessEmpty(mList))
        return false;
    Display(intervals);
    return true;
}

void UnivariateLisaRun::CreateOutputs()
{
    const QString folder = OutputFolderPath(mDataset, mInputs.folderName);
    const QString base = mDataset.name + QStringLiteral("(Z)");
    auto decimal = [&](const QString& name) {
        return mList.AddNewOutputDataset(MethodId, mValues, mGeographyId, name, 1, 1, folder);
    };
    mOutputs[ZScores] = decimal(base);
    mOutputs[Lag] = decimal(base + QStringLiteral(": Mean neighbor value"));
    mOutputs[Ii] = decimal(base + QStringLiteral(": Ii"));
    mOutputs[Labels] =
        mList.AddNewTextOutputDataset(MethodId, mValues, mGeographyId, base + QStringLiteral(": High/Low"), 1, 1, folder);
    mOutputs[PValues] = decimal(base + QStringLiteral(": P value"));
    ListOutputs(mReport, { mOutputs[0], mOutputs[1], mOutputs[2], mOutputs[3], mOutputs[4] },
                {
                  "Z-scores of parent dataset",
                  "Mean value of each object's neighbors in the parent data set",
                  "Univariate local Moran statistic value for each object in the parent data set",
                  "Univariate local Moran cluster type and significance",
                  "Univariate local Moran statistic P values from Monte Carlo randomizations",
                });
}

UnivariateLisaRun::Outcome UnivariateLisaRun::AnalyseInterval(const Interval& interval, int index, int count)
{
    const QString intervalText = IntervalText(mGeography.timeFormat, interval);
    const qint64 time = AnalysisTime(interval);
    const int n = int(mGeography.objectCount);
    const VELT_ConstDataContainer data(mInputs.datasetId, time, 0, false);
    const VELT_MissingData missing = data.getMissingData();
    if (data.validCount() == 0 || data.count() != n) {
        mLog.NoValidData(intervalText);
        return Outcome::Skipped;
    }
    double mean = 0.0, sd = 0.0;
    VELT_GetMean(mInputs.datasetId, 0, time, mean);
    VELT_GetStddev(mInputs.datasetId, 0, time, sd);
    if (sd == 0.0 || !std::isfinite(sd)) {
        mLog.AllValuesSame(intervalText);
        return Outcome::Skipped;
    }
    const QVector<double> z = ResultStore::ZScores(data, mean, sd);
    const VELT_DataContainer::DataType decimalType = ResultStore::DecimalType(mGeography);
    ResultStore::StoreDecimals(mOutputs[ZScores], interval, z, missing, decimalType);

    VELT_Progress::SetProgressBarSubSection(100 * index / count, (100 * index + 50) / count);
    const WeightsAtT handle = VELT_GetSpatialWeightsHandle(mInputs.weightSetId, time, true);
    if (!handle.set)
        return Outcome::Canceled;
    const WeightRowsCache rows(mGeographyId, handle, WeightRowsCache::DefaultByteBudget, missing);
    VELT_MissingData skip = missing;
    if (!rows.MarkObjectsWithoutNeighbours(skip)) {
        mLog.NoNeighbours(intervalText);
        return Outcome::Skipped;
    }
    VELT_Progress::SetNextProgressBarSubSection((100 * index + 100) / count);
    if (!VELT_Progress::UpdateProgress(0, "Calculating local Moran..."))
        return Outcome::Canceled;

    LocalStatisticResults results(n);
    UniMoranFunctor functor(&rows, z, &results);
    MoranPermutations moran;
    if (!moran.Run(functor, results, z, skip, missing, data.validCount(), mInputs.permutations))
        return Outcome::Canceled;
    const double globalI = moran.globalI;

    const double globalP = MoranSignificance::GlobalPValue(moran.globalCount, mInputs.permutations);
    const MoranSignificance local(results, z, skip, rows, mInputs.permutations, mInputs.alpha, mInputs.simes);
    if (mReport && mReport->globalResults)
        mReport->globalResults->insert(time, { globalI, globalP });
    mTable += TableRow(intervalText, globalI, globalP, mInputs.alpha);
    ++mTableRows;

    ResultStore::StoreDecimals(mOutputs[Lag], interval, local.lag, skip, decimalType);
    ResultStore::StoreDecimals(mOutputs[Ii], interval, local.ii, skip, decimalType);
    ResultStore::StoreTexts(mOutputs[Labels], interval, local.labels, skip);
    ResultStore::StoreDecimals(mOutputs[PValues], interval, local.p, skip, decimalType);
    return Outcome::Done;
}

void UnivariateLisaRun::Display(const QVector<Interval>& intervals) const
{
    MoranDisplay display(mOutputs[Labels]);
    display.ClusterMap(mGeographyId, intervals);
    for (const Interval& interval : intervals) {
        const qint64 time = interval.inclusiveStart ? interval.startTime : interval.startTime + 1;
        if (VELT_HasDataAtTime(mOutputs[ZScores], time) && VELT_HasDataAtTime(mOutputs[Lag], time)) {
            display.Scatterplot(mOutputs[ZScores], mOutputs[Lag], time);
            display.Synchronise(time);
            return;
        }
    }
}
