/*
 * Runs the univariate local Moran analysis one interval at a time on top of the loop in the base
 * class. CreateOutputs fills the dataset ids that AnalyseInterval then writes to. For each
 * interval, control passes from standardising to loading the weights, the permutations, the
 * significance step and storing. The global result of each completed interval gathers in mTable,
 * which is logged after the loop, and Display opens the map and a scatterplot for the stored
 * results.
 */
#include "UnivariateLisaRun.h"

#include "MoranDisplay.h"
#include "MoranFunctors.h"
#include "MoranPermutations.h"
#include "MoranSignificance.h"
#include "OutputList.h"
#include "ResultStore.h"

namespace {
// Indexes into mOutputs; the descriptions given to ListOutputs follow the same order.
enum Output { ZScores, Lag, Ii, Labels, PValues };

const IntervalMethodRun::Texts MoranTexts = { "Univariate local Moran", "Local Moran", "Local Moran",
                                              "Calculating Univariate local Moran..." };
} // namespace

UnivariateLisaRun::UnivariateLisaRun(const QVector<MethodParameter>& values, MethodReport* report)
    : IntervalMethodRun(MoranTexts, values, report), mTable("Moran's I")
{
}

void UnivariateLisaRun::CreateOutputs(const QString& folderPath)
{
    // Every output name grows from this base: a dataset called Rate gives "Rate(Z)" and "Rate(Z):
    // Ii".
    const QString base = mDataset.name + QStringLiteral("(Z)");
    auto decimal = [&](const QString& name) {
        return mList.AddNewOutputDataset(MethodId, mValues, mGeographyId, name, 1, 1, folderPath);
    };
    mOutputs[ZScores] = decimal(base);
    mOutputs[Lag] = decimal(base + QStringLiteral(": Mean neighbor value"));
    mOutputs[Ii] = decimal(base + QStringLiteral(": Ii"));
    mOutputs[Labels] = mList.AddNewTextOutputDataset(MethodId, mValues, mGeographyId,
                                                     base + QStringLiteral(": High/Low"), 1, 1, folderPath);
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

UnivariateLisaRun::Outcome UnivariateLisaRun::AnalyseInterval(AnalysedInterval& analysed, const QString& intervalText,
                                                              int index, int count)
{
    const Interval& interval = analysed.interval();
    QVector<double> z;
    // Values that are all the same have no z-scores, so the interval is logged and left before
    // anything is stored for it.
    if (!Standardise(analysed, z)) {
        mLog.AllValuesSame(intervalText);
        return Outcome::Skipped;
    }
    // Stored with the missing record rather than the skip record, so objects without neighbours
    // keep their z-score. An interval then skipped for want of neighbours still has its z-scores,
    // but no lag.
    StoreDecimals(mOutputs[ZScores], interval, z, analysed.missing());
    const Outcome neighbours = LoadNeighbours(analysed, intervalText, index, count);
    if (neighbours != Outcome::Done)
        return neighbours;
    if (!VELT_Progress::UpdateProgress(0, "Calculating local Moran..."))
        return Outcome::Canceled;

    LocalStatisticResults results(analysed.objectCount());
    // The functor is handed the addresses of the rows and the results, so both have to outlive the
    // permutation run.
    UniMoranFunctor functor(&analysed.rows(), z, &results);
    MoranPermutations moran;
    // Objects without neighbours keep their values in the shuffles.
    if (!moran.Run(functor, results, z, analysed.skip(), analysed.missing(), analysed.values().validCount(),
                   mInputs.permutations))
        return Outcome::Canceled;

    // globalCount and globalI are read only after Run has succeeded; a cancelled run returns above
    // without a table row.
    const double globalP = MoranSignificance::GlobalPValue(moran.globalCount, mInputs.permutations);
    const MoranSignificance local(results, z, analysed.skip(), analysed.rows(), mInputs.permutations, mInputs.alpha,
                                  mInputs.simes);
    if (mReport && mReport->globalResults)
        mReport->globalResults->insert(analysed.time(), { moran.globalI, globalP });
    mTable.AddRow(intervalText, moran.globalI, globalP, mInputs.alpha);

    // From here on the skip record applies: the local results of objects without neighbours are
    // only the zeros and empty labels they were filled with.
    const VELT_MissingData& skip = analysed.skip();
    StoreDecimals(mOutputs[Lag], interval, local.lag, skip);
    StoreDecimals(mOutputs[Ii], interval, local.ii, skip);
    ResultStore::StoreTexts(mOutputs[Labels], interval, local.labels, skip);
    StoreDecimals(mOutputs[PValues], interval, local.p, skip);
    return Outcome::Done;
}

void UnivariateLisaRun::AfterIntervals()
{
    VELT_Progress::Close();
    // Stays silent when no interval got as far as a global result.
    if (mTable.rowCount() > 0)
        mTable.Log();
}

void UnivariateLisaRun::Display(const QVector<Interval>& intervals)
{
    MoranDisplay display(mOutputs[Labels]);
    display.ClusterMap(mGeographyId, intervals);
    for (const Interval& interval : intervals) {
        // An excluded start lies outside the interval, so the next time step is taken: an open
        // start at 100 is looked up at 101.
        const qint64 time = interval.inclusiveStart ? interval.startTime : interval.startTime + 1;
        // Both axes need data, which rules out an interval that has z-scores but was skipped
        // before its lag was stored. The first interval that passes ends the search.
        if (VELT_HasDataAtTime(mOutputs[ZScores], time) && VELT_HasDataAtTime(mOutputs[Lag], time)) {
            display.Scatterplot(mOutputs[ZScores], mOutputs[Lag], time);
            display.Synchronise(time);
            return;
        }
    }
}
