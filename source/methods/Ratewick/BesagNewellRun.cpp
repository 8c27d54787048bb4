/*
 * Takes the method from the caller's values to the datasets, the cluster set, the log lines and
 * the map. Run checks the values, creates the outputs and then analyses the intervals one after
 * another. Each interval builds the observed clusters, stores their sizes and P values and
 * compares the number of significant ones with that of random runs, writing cluster rows in pieces
 * meanwhile. A cancel ends the whole run, while an interval with too little data is only skipped.
 * The cluster set is kept and the map shown only when at least one interval produced clusters.
 */
#include "BesagNewellRun.h"

#include "AnalysisIntervals.h"
#include "BesagNewellClusters.h"
#include "CaseSlice.h"
#include "ClusterMap.h"
#include "ClusterSetGuard.h"
#include "ClusterSetRows.h"
#include "PointTreeHandle.h"
#include "PoissonRuns.h"
#include "PositionalParameters.h"
#include "ProgressPoll.h"
#include "ResultStore.h"
#include "RunLog.h"

#include <cmath>

namespace {
bool Canceled(const char* text = "Besag and Newell method canceled")
{
    VELT_AddToLog(QString::fromUtf8(text));
    return false;
}
} // namespace

// The values are held by reference, so the caller's vector must outlive this object. The report
// may be null.
BesagNewellRun::BesagNewellRun(const QVector<MethodParameter>& values, MethodReport* report)
    : mValues(values), mReport(report)
{
}

// The shared inputs are read first because the point check below needs the geography they look up.
bool BesagNewellRun::ReadValues()
{
    const QString title = QStringLiteral("Method warning");
    if (!mInputs.Read(mValues, QStringLiteral("Besag and Newell's method")))
        return false;
    // k is a whole number of cases; callers that pass it as a decimal are held to that too.
    const double k = PositionalParameters(mValues).Number(4);
    // Written as !(k >= 1.0) so that NaN is refused too. A k of 2.5 differs from its floor of 2
    // and is refused; the upper limit is the largest 32-bit int, which also stops infinity and
    // keeps the conversion to int defined.
    if (!(k >= 1.0) || k != std::floor(k) || k > 2147483647.0)
        return RefuseValues(title, QStringLiteral("Besag and Newell's method: the cluster case count (k) must be a "
                                                  "whole number of at least 1"));
    mK = int(k);
    if (mInputs.geography.geoType != GeoProps::Points)
        return RefuseValues(title, QStringLiteral("Besag and Newell's method runs on point geographies only"));
    return true;
}

// A negative id means that the dataset was not created. It is then left out of the report and gets
// no description, and the other dataset is still attempted.
void BesagNewellRun::CreateOutputs()
{
    const QString folder = mInputs.OutputFolder();
    mSizeId = mList.AddNewIntegerOutputDataset(MethodId, mValues, mInputs.geographyId,
                                               mInputs.stem + QStringLiteral(": test statistic"), 1, 1, 32, folder);
    if (mSizeId >= 0) {
        if (mReport)
            mReport->datasetIds.append(mSizeId);
        VELT_SetShortDescription(
            mSizeId, QStringLiteral("Besag and Newell cluster size for each object in the parent data set"));
    }
    mPValueId = mList.AddNewOutputDataset(MethodId, mValues, mInputs.geographyId,
                                          mInputs.stem + QStringLiteral(": P-value"), 1, 1, folder);
    if (mPValueId >= 0) {
        if (mReport)
            mReport->datasetIds.append(mPValueId);
        VELT_SetShortDescription(mPValueId, QStringLiteral("Besag and Newell P values"));
    }
}

bool BesagNewellRun::Run()
{
    if (!ReadValues())
        return false;
    if (mInputs.IsProvisional()) {
        VELT_ShowWarningDialog(QStringLiteral("Method warning"),
                               QStringLiteral("Besag and Newell can't be run on a provisional geography"));
        VELT_AddToLog(QStringLiteral("Besag and Newell can't be run on a provisional geography."));
        return false;
    }
    // Outputs are created only after every refusal above, so a refused run adds no dataset and no
    // cluster set.
    CreateOutputs();
    // From here on each early return removes the cluster set again through the guard's destructor,
    // until Keep is called.
    ClusterSetGuard clusterSet(mInputs.geographyId, mInputs.stem + QStringLiteral(" clusters"),
                               QStringLiteral("Clusters created by Besag and Newell's method"));
    const QVector<Interval> intervals =
        CaseAnalysisIntervals(mInputs.caseDatasetId, mInputs.populationDatasetId, mInputs.startTime, mInputs.endTime);
    bool producedClusters = false;
    {
        // The inner block ends the progress object's life before a warning box or the map can
        // appear.
        VELT_Progress progress("Besag and Newell", "Calculating Besag and Newell's statistic", "Cancel");
        for (int j = 0; j < intervals.size(); ++j) {
            const Outcome outcome = AnalyseInterval(intervals[j], j, intervals.size(), clusterSet.Id());
            if (outcome == Outcome::Canceled)
                return false;
            // One interval with clusters is enough for the run to count as successful; skipped
            // ones do not undo it.
            producedClusters = producedClusters || outcome == Outcome::Clusters;
        }
    }
    if (!producedClusters) {
        VELT_ShowWarningDialog(QStringLiteral("Method error"),
                               QStringLiteral("Besag and Newell's method was unable to create any clusters.  See the "
                                              "log for more information"));
        return false;
    }
    static const RunLog log("Besag and Newell's method", "Besag and Newell");
    if (!log.KeepUnlessEmpty(mList))
        return false;
    // Must come after the last failing return, or a failed run would leave its cluster set in the
    // project.
    clusterSet.Keep();
    ShowMap(intervals, clusterSet.Id());
    return true;
}

BesagNewellRun::Outcome BesagNewellRun::AnalyseInterval(const Interval& interval, int index, int count,
                                                        int clusterSetId)
{
    // The first half of an interval's share of the bar goes to the observed clusters, the second
    // to the random runs. For the second of four intervals this sets 25 to 37, and the later call
    // extends it to 50.
    VELT_Progress::SetProgressBarSubSection(index * 100 / count, (index * 100 + 50) / count);
    const qint64 t = AnalysisTime(interval);
    CaseSlice slice(mInputs.caseDatasetId, mInputs.populationDatasetId, t);
    const QString intervalText = IntervalText(mInputs.geography.timeFormat, interval);
    const auto skip = [&](const char* reason) {
        VELT_AddToLog(QStringLiteral("Besag and Newell's method: %1 in the interval %2. Skipping calculations.")
                          .arg(QString::fromUtf8(reason), intervalText));
        return Outcome::Skipped;
    };
    // These checks come before the tree is built. They leave a population of at least 1 to divide
    // by, and at least k cases in the slice, so that a cluster can reach k.
    if (slice.totalCases == 0.0)
        return skip("No cases");
    if (slice.totalPopulation < 1.0)
        return skip("Zero or invalid population count");
    if (slice.totalCases < mK)
        return skip("Target case number exceeds total number of cases size");

    // The tree and the locations are both taken at this interval's time t, so that distances and
    // centres agree. An invalid tree ends the whole run as a cancel does, not just this interval.
    const PointTreeHandle tree(mInputs.geographyId, t);
    if (!tree.IsValid()) {
        Canceled("Besag and Newell canceled");
        return Outcome::Canceled;
    }
    // Indexed by object number, not by position in the valid list. Missing objects keep the
    // default point (0, 0), which Build does not use because it skips them as centres.
    QVector<QPointF> locations(slice.Count());
    for (int i : slice.valid)
        VELT_GetPointVertex(mInputs.geographyId, unsigned(i), t, locations[i]);
    BesagNewellClusters clusters(slice, mK, mInputs.alpha);
    ProgressPoll poll("Calculating Besag and Newell statistic...");
    if (!clusters.Build(tree.Handle(), locations, [&poll](int done, int total) { return poll.Report(done, total); })) {
        Canceled();
        return Outcome::Canceled;
    }
    VELT_Progress::SetNextProgressBarSubSection((index * 100 + 100) / count);
    if (clusters.PoissonFailed())
        VELT_AddToLog(QStringLiteral("Besag and Newell's method: Some clusters' P values couldn't be calculated "
                                     "(Poisson estimation didn't converge)"));
    // The valid list dates from before Build, so the locations whose Poisson probability failed
    // have to be filtered out here.
    QVector<int> centres;
    for (int i : slice.valid)
        if (!slice.IsMissing(i))
            centres.append(i);
    // Stored while the pool works on the runs.
    ClusterSetRows rows(clusterSetId, interval, clusters.Clusters(), centres);
    if (mSizeId >= 0) {
        VELT_DataContainer sizes(VELT_DataContainer::VectorInt32, clusters.Sizes(), slice.missing);
        VELT_AddDataValues(mSizeId, 0, interval, sizes, true, true);
    }
    ResultStore::StoreDecimals(mPValueId, interval, clusters.PValues(), slice.missing,
                               VELT_DataContainer::VectorDouble);

    int exceedances = 0;
    bool failed = false;
    if (!CountTest(slice, clusters, tree.Handle(), locations, rows, exceedances, failed)) {
        Canceled();
        return Outcome::Canceled;
    }
    // Writes whatever the random runs left over. With 0 randomizations CountTest returns at once
    // and all rows are written here.
    rows.StoreRest();
    // The observed arrangement counts as one of the runs: 49 exceedances in 999 runs give 50 /
    // 1000 = 0.050000. With 0 randomizations the P value is 1.000000.
    if (failed)
        VELT_AddToLog(QStringLiteral("Cluster count at time=%1: %2\n(Cluster count significance could not be "
                                     "calculated; Poisson estimation didn't converge)")
                          .arg(intervalText)
                          .arg(clusters.SignificantCount()));
    else
        VELT_AddToLog(QStringLiteral("Cluster count at time=%1: %2\nCluster count P value: %3")
                          .arg(intervalText)
                          .arg(clusters.SignificantCount())
                          .arg(QString::number((exceedances + 1.0) / (mInputs.randomizations + 1.0), 'f', 6)));
    return Outcome::Clusters;
}

// Each block covers a range of locations and counts the significant clusters there for every run
// of the batch. After the batch the blocks' counts are added up run by run.
bool BesagNewellRun::CountTest(CaseSlice& slice, const BesagNewellClusters& clusters, int treeHandle,
                               const QVector<QPointF>& locations, ClusterSetRows& rows, int& exceedances,
                               bool& failed) const
{
    const int runs = mInputs.randomizations;
    if (runs < 1)
        return true;
    PoissonRuns poisson(slice, runs);
    poisson.SetMinimumTotal(mK);
    RandomizedClusterCounter counter(clusters, slice, treeHandle, locations, mK, mInputs.alpha);
    // One entry per block, sized before the work starts, so that blocks running at the same time
    // write to separate vectors.
    QVector<QVector<int>> significant(poisson.BlockCount());
    QVector<QVector<char>> blockFailed(poisson.BlockCount());
    const auto work = [&](const PoissonRuns::Batch& batch, int block) {
        // fill also resizes to this batch's number of runs and clears the counts of the batch
        // before.
        significant[block].fill(0, batch.size());
        blockFailed[block].fill(0, batch.size());
        counter.Count(batch.ByRun(), poisson.BlockStart(block), poisson.BlockEnd(block), significant[block],
                      blockFailed[block]);
    };
    ProgressPoll poll;
    const int observed = clusters.SignificantCount();
    // If three blocks report 3, 2 and 4 significant clusters for a run, its total is 9, which
    // counts as an exceedance when 8 were observed. A tie counts as well.
    const auto afterBatch = [&](int done, int, const PoissonRuns::Batch& batch) {
        for (int b = 0; b < batch.size(); ++b) {
            int total = 0;
            for (int block = 0; block < significant.size(); ++block) {
                total += significant[block][b];
                failed = failed || blockFailed[block][b];
            }
            // A failed run ends the test; runs after it are not counted.
            if (failed)
                return false;
            if (total >= observed)
                ++exceedances;
        }
        return poll.Report(done - 1, runs, QStringLiteral("Remaining permutations: %1").arg(runs - done).toUtf8());
    };
    // Run also returns false when afterBatch stops it over a failed probability. Testing failed
    // afterwards turns that into true, so the caller sees false only for a cancel.
    return poisson.Run(work, afterBatch, [&rows] { return rows.StoreSome(); }) || failed;
}

void BesagNewellRun::ShowMap(const QVector<Interval>& intervals, int clusterSetId) const
{
    ColorSchemeInfo scheme;
    scheme.type = 2;
    scheme.dataIds = { mPValueId };
    const auto add = [&](const char* label, QRgb color, double minimum, double maximum) {
        ColorClassInfo info;
        info.color = color;
        info.label = QString::fromUtf8(label);
        info.minimum = minimum;
        info.maximum = maximum;
        scheme.classes.append(info);
    };
    // The class limits are fixed at 0.01 and 0.05 and do not follow the alpha that the cluster
    // counts use.
    add("Significant at 1% level", 0xFFE31A1C, 0.0, 0.01);
    add("Significant at 5% level", 0xFFE36464, 0.01, 0.05);
    add("Not significant", 0xFFE6E6E6, 0.05, 1.0);
    const int window =
        ShowClusterMap(mInputs.geographyId, mPValueId, intervals, QStringLiteral("Besag and Newell clusters"), scheme);
    // A negative window id means that there is no map to add the cluster layer to.
    if (window >= 0)
        VELT_ShowClusterSetInLayer(window, clusterSetId);
}
