/*
 * Tests the population-threshold clusters of point or polygon locations for an excess of cases,
 * interval by interval, and shows the result on a map. Run checks the input, creates the outputs
 * and calls AnalyseInterval, which builds the clusters, sums their observed cases, has MonteCarlo
 * count the random runs that reach those sums, and stores statistic, P value and significance
 * text. A location whose cluster falls short of the threshold gets no result but still counts as a
 * member of other clusters. The cluster set is kept only at the end, once at least one interval
 * gave clusters and the datasets were kept.
 */
#include "TurnbullRun.h"

#include "AnalysisIntervals.h"
#include "ClusterMap.h"
#include "ClusterSetGuard.h"
#include "ClusterSetRows.h"
#include "ClusterSums.h"
#include "PointTreeHandle.h"
#include "PoissonRuns.h"
#include "PositionalParameters.h"
#include "ProgressPoll.h"
#include "ResultStore.h"
#include "RunLog.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
// Significance stores these texts and ShowMap hands the same ones to the colour scheme, so a text
// changed in one place only would leave its objects without their colour.
const char* const PopulationAboveThreshold = "Pop > threshold";
const char* const NotSignificant = "Not significant";

bool Canceled()
{
    VELT_AddToLog(QStringLiteral("Turnbull canceled"));
    return false;
}
} // namespace

TurnbullRun::TurnbullRun(const QVector<MethodParameter>& values, MethodReport* report)
    : mValues(values), mReport(report)
{
}

bool TurnbullRun::ReadValues()
{
    if (!mInputs.Read(mValues, QStringLiteral("Turnbull's method")))
        return false;
    const qint64 threshold = PositionalParameters(mValues).Integer(4);
    mThreshold = int(threshold);
    // The test looks at the 64-bit value, not at the narrowed member, so a number beyond the range
    // of int is refused instead of being used in a wrapped form.
    if (threshold < 1 || threshold > 2147483647)
        return RefuseValues(QStringLiteral("Method warning"),
                            QStringLiteral("Turnbull's method: the population threshold must be at least 1"));
    return true;
}

void TurnbullRun::CreateOutputs()
{
    const QString folder = mInputs.OutputFolder();
    // Passes the id through, so that creating, describing and reporting a dataset make one
    // expression. A negative id is returned as it is, without a description or an entry in the
    // report.
    const auto describe = [&](int id, const char* text) {
        if (id >= 0) {
            VELT_SetShortDescription(id, QString::fromUtf8(text));
            if (mReport)
                mReport->datasetIds.append(id);
        }
        return id;
    };
    mStatisticId = describe(mList.AddNewOutputDataset(MethodId, mValues, mInputs.geographyId,
                                                      mInputs.stem + QStringLiteral(": test statistic"), 1, 1, folder),
                            "Turnbull test statistic value for each object in the parent data set");
    mPValueId = describe(mList.AddNewOutputDataset(MethodId, mValues, mInputs.geographyId,
                                                   mInputs.stem + QStringLiteral(": P-value"), 1, 1, folder),
                         "Turnbull P values from Monte Carlo randomizations");
    mSignificanceId =
        describe(mList.AddNewTextOutputDataset(MethodId, mValues, mInputs.geographyId,
                                               mInputs.stem + QStringLiteral(": significance"), 1, 1, folder),
                 "Significance from Monte Carlo randomizations");
}

bool TurnbullRun::Run()
{
    if (!ReadValues())
        return false;
    if (mInputs.IsProvisional()) {
        VELT_ShowWarningDialog(QStringLiteral("Method warning"),
                               QStringLiteral("Turnbull's method can't be run on a provisional geography"));
        VELT_AddToLog(QStringLiteral("Turnbull's method can't be run on a provisional geography."));
        return false;
    }
    // AnalyseInterval treats whatever is not a point geography as polygons, so other kinds have to
    // be turned away here.
    const int kind = mInputs.geography.geoType;
    if (kind != GeoProps::Points && kind != GeoProps::Polygons)
        return RefuseValues(QStringLiteral("Method warning"),
                            QStringLiteral("Turnbull's method runs on point or polygon geographies only"));

    CreateOutputs();
    ClusterSetGuard clusterSet(mInputs.geographyId, mInputs.stem + QStringLiteral(" clusters"),
                               QStringLiteral("Clusters created by Turnbull's method"));
    // Set before the first interval, because Significance stores this text. The C locale gives a
    // decimal point whatever the user's settings: an alpha of 0.05 becomes "Significant at 0.05
    // level".
    mSignificantLabel = QStringLiteral("Significant at %1 level").arg(QLocale::c().toString(mInputs.alpha, 'g', 5));
    const QVector<Interval> intervals =
        CaseAnalysisIntervals(mInputs.caseDatasetId, mInputs.populationDatasetId, mInputs.startTime, mInputs.endTime);
    bool producedClusters = false;
    {
        VELT_Progress progress("Turnbull", "Calculating Turnbull clusters...", "Cancel");
        for (int j = 0; j < intervals.size(); ++j) {
            const Outcome outcome = AnalyseInterval(intervals[j], j, intervals.size(), clusterSet.Id());
            if (outcome == Outcome::Canceled)
                return Canceled();
            // One interval with clusters is enough for the run to go on; intervals skipped for
            // their small population don't fail it.
            producedClusters = producedClusters || outcome == Outcome::Clusters;
        }
    }
    if (!producedClusters) {
        VELT_ShowWarningDialog(QStringLiteral("Method error"),
                               QStringLiteral("Turnbull's method was unable to create any clusters.  See the log for "
                                              "more information"));
        return false;
    }
    static const RunLog log("Turnbull's method", "Turnbull");
    if (!log.KeepUnlessEmpty(mList))
        return false;
    // Comes after the last return that can fail, so that a run without kept datasets doesn't keep
    // its cluster set either.
    clusterSet.Keep();
    ShowMap(intervals, clusterSet.Id());
    return true;
}

TurnbullRun::Outcome TurnbullRun::AnalyseInterval(const Interval& interval, int index, int count, int clusterSetId)
{
    const qint64 t = AnalysisTime(interval);
    const CaseSlice slice(mInputs.caseDatasetId, mInputs.populationDatasetId, t);
    // Building the clusters takes the first half of the interval's share of the bar and the random
    // runs the second. The second of four intervals builds from 25 to 37 and tests up to 50.
    VELT_Progress::SetProgressBarSubSection(index * 100 / count, (index * 100 + 50) / count);
    if (!VELT_Progress::UpdateProgress(0, "Calculating Turnbull clusters..."))
        return Outcome::Canceled;
    // No cluster could reach R here even with all locations in it. A threshold equal to the total
    // still goes on.
    if (mThreshold > slice.totalPopulation) {
        VELT_AddToLog(QStringLiteral("Turnbull's method: Target population exceeds total population size in the "
                                     "interval %1. Skipping calculations.")
                          .arg(IntervalText(mInputs.geography.timeFormat, interval)));
        return Outcome::Skipped;
    }

    TurnbullClusters clusters(slice, mThreshold);
    ProgressPoll poll;
    const auto progress = [&poll](int done, int total) { return poll.Report(done, total); };
    if (mInputs.geography.geoType == GeoProps::Points) {
        const PointTreeHandle tree(mInputs.geographyId, t);
        if (!tree.IsValid())
            return Outcome::Canceled;
        // Indexed by object id, as BuildFromPoints expects. Missing objects keep a default point,
        // which is not read because the build passes them over.
        QVector<QPointF> locations(slice.Count());
        for (int i : slice.valid)
            VELT_GetPointVertex(mInputs.geographyId, unsigned(i), t, locations[i]);
        if (!clusters.BuildFromPoints(tree.Handle(), locations, progress))
            return Outcome::Canceled;
    } else {
        const PolygonRings rings(mInputs.geographyId, t, slice.Count());
        if (!clusters.BuildFromRings(rings, progress))
            return Outcome::Canceled;
    }
    // Stored while the pool works on the runs.
    ClusterSetRows rows(clusterSetId, interval, clusters.Clusters(), slice.valid);

    // A copy, because the skipped locations are missing from the results only. The slice must go
    // on treating them as valid: their cases and population are part of their neighbours'
    // clusters.
    VELT_MissingData outputMissing = slice.missing;
    if (!clusters.Skipped().isEmpty()) {
        LogSkipped(clusters.Skipped());
        for (int i : clusters.Skipped())
            outputMissing.setMissing(i);
    }
    VELT_Progress::SetNextProgressBarSubSection((index * 100 + 100) / count);

    const int n = slice.Count();
    QVector<double> observed(n, 0.0);
    for (int i : slice.valid)
        if (!outputMissing.isMissing(i))
            observed[i] = TurnbullClusters::Statistic(clusters.Clusters()[i], slice.AllCases());
    QVector<int> exceedances(n, 0);
    if (!MonteCarlo(slice, clusters, observed, outputMissing, rows, exceedances))
        return Outcome::Canceled;
    // MonteCarlo stores rows only as a side task and returns at once when there are no runs, so
    // whatever is left has to be written here.
    rows.StoreRest();

    QVector<double> pValues(n, 0.0);
    QVector<QString> significance(n);
    for (int i : slice.valid) {
        if (outputMissing.isMissing(i))
            continue;
        // The observed counts are taken as one more run: 19 exceedances in 999 runs give 20 / 1000
        // = 0.02, and P can't become 0.
        pValues[i] = (exceedances[i] + 1.0) / (mInputs.randomizations + 1.0);
        significance[i] = Significance(clusters.Clusters()[i], pValues[i]);
    }
    ResultStore::StoreDecimals(mStatisticId, interval, observed, outputMissing, VELT_DataContainer::VectorDouble);
    ResultStore::StoreDecimals(mPValueId, interval, pValues, outputMissing, VELT_DataContainer::VectorDouble);
    ResultStore::StoreTexts(mSignificanceId, interval, significance, outputMissing);
    return Outcome::Clusters;
}

bool TurnbullRun::MonteCarlo(const CaseSlice& slice, const TurnbullClusters& clusters, const QVector<double>& observed,
                             const VELT_MissingData& outputMissing, ClusterSetRows& rows,
                             QVector<int>& exceedances) const
{
    // Without runs the exceedances stay at 0, which the caller turns into a P value of 1 when the
    // number of runs is 0.
    const int runs = mInputs.randomizations;
    if (runs < 1)
        return true;
    QVector<int> tested;
    for (int i : slice.valid)
        if (!outputMissing.isMissing(i))
            tested.append(i);
    PoissonRuns poisson(slice, runs);
    // The sums read the counts by object only.
    poisson.SetRunRows(false);
    const QVector<WeightedCluster>& all = clusters.Clusters();
    // A sum that equals the observed one in the real numbers but not in its rounding still ties.
    QVector<double> reach(observed.size());
    // The slack grows with the statistic but never falls below 1e-12: an observed 250 is lowered
    // by 2.5e-10, an observed 0.5 by 1e-12.
    for (int i = 0; i < observed.size(); ++i)
        reach[i] = observed[i] - 1e-12 * std::max(1.0, std::fabs(observed[i]));
    // Each block sums a stretch of the locations in this order: a worker's clusters lie side by side,
    // their members one after another in one list.
    const QVector<int> order = ClusterWalkOrder(all);
    std::vector<ClusterMember> members;
    qint64 memberCount = 0;
    for (int location : order)
        memberCount += all[location].size();
    members.reserve(size_t(memberCount));
    // Has one entry more than there are clusters, so that cluster k always spans starts[k] to
    // starts[k + 1]. Clusters of 3 and 2 members give 0, 3, 5.
    std::vector<qint64> starts(size_t(order.size()) + 1, 0);
    // Where each cluster's leading members of weight 1 end, and the most of them in one cluster.
    std::vector<qint64> wholeEnds(size_t(order.size()), 0);
    qint64 mostWhole = 0;
    // Whether the location in each place of the order is tested.
    std::vector<char> testedAt(size_t(order.size()), 0);
    for (int k = 0; k < order.size(); ++k) {
        testedAt[size_t(k)] = !slice.IsMissing(order[k]) && !outputMissing.isMissing(order[k]);
        const WeightedCluster& cluster = all[order[k]];
        // For weights 1, 1, 0.4 this is 2: the first two members can be added as integers, and
        // only the last needs a product.
        const int whole = LeadingWholeMembers(cluster.begin(), cluster.end());
        wholeEnds[size_t(k)] = qint64(members.size()) + whole;
        mostWhole = std::max<qint64>(mostWhole, whole);
        members.insert(members.end(), cluster.begin(), cluster.end());
        starts[size_t(k) + 1] = qint64(members.size());
    }
    // Read and written through pointers taken here, so that no worker asks whether a vector is shared.
    const double* reached = reach.constData();
    // The workers add to these counts without a lock, which holds only as long as no two blocks
    // working at the same time share a location.
    int* exceeded = exceedances.data();
    const auto work = [&](const PoissonRuns::Batch& batch, int block) {
        // Runs side by side, each summed over the members in their order: the same doubles as one
        // run's plain sum, a vector instruction for a few runs.
        constexpr int Lanes = PoissonRuns::Batch::Lanes;
        static_assert(Lanes == 8, "eight runs side by side");
        const int size = batch.size();
        // The leading whole members add up as whole numbers unless a sum of them could pass the
        // largest int.
        const bool wholeSums = qint64(batch.LargestCount()) * mostWhole <= qint64(std::numeric_limits<int>::max());
        for (int k = poisson.BlockStart(block); k < poisson.BlockEnd(block); ++k) {
            if (!testedAt[size_t(k)])
                continue;
            const int i = order[k];
            const ClusterMember* first = members.data() + starts[size_t(k)];
            const ClusterMember* end = members.data() + starts[size_t(k) + 1];
            // With wholeEnd set to first, the integer part is empty and the sum covers the same
            // members.
            const ClusterMember* wholeEnd = wholeSums ? members.data() + wholeEnds[size_t(k)] : first;
            const double bar = reached[i];
            int over = 0;
            for (int run = 0; run < size; run += Lanes) {
                double sums[Lanes];
                SumEightRuns(first, wholeEnd, end, batch.ByObject(0) + run, batch.Stride(), sums);
                // A tie counts against the location.
                const int lanes = std::min(Lanes, size - run);
                for (int b = 0; b < lanes; ++b)
                    over += sums[b] >= bar ? 1 : 0;
            }
            // Added once per batch from a local count, which keeps the inner loop from writing to
            // memory shared between the workers.
            exceeded[i] += over;
        }
    };
    ProgressPoll poll;
    // Runs count from 0 in the poll, hence done - 1, while the text shows what is left: after 300
    // of 999 runs it says 699.
    const auto afterBatch = [&](int done, int, const PoissonRuns::Batch&) {
        return poll.Report(done - 1, runs, QStringLiteral("Remaining permutations: %1").arg(runs - done).toUtf8());
    };
    // The last callback lets cluster rows be stored in between. A false result reaches
    // AnalyseInterval, which treats it as a cancel.
    return poisson.Run(work, afterBatch, [&rows] { return rows.StoreSome(); });
}

void TurnbullRun::LogSkipped(const QVector<int>& skipped) const
{
    QString text = QStringLiteral("Turnbull: Some objects were skipped because the target cluster population size "
                                  "couldn't be reached.\n&nbsp;&nbsp;Ids:&nbsp;");
    for (int k = 0; k < skipped.size(); ++k) {
        text += QString::number(skipped[k]);
        // No separator follows the last id. The line breaks after the 11th id, the 21st and so on;
        // the test for 0 prevents a break right after the first.
        if (k + 1 < skipped.size())
            text += k != 0 && k % 10 == 0 ? QStringLiteral(",\n") : QStringLiteral(", ");
    }
    VELT_AddToLog(text);
}

QString TurnbullRun::Significance(const WeightedCluster& cluster, double p) const
{
    // A lone member with a weight below 1 means that the location's own population exceeds the
    // threshold: 500 people against a threshold of 200 give a weight of 0.4. This text takes
    // precedence over the P value.
    if (cluster.size() == 1 && cluster.first().weight < 1.0)
        return QString::fromUtf8(PopulationAboveThreshold);
    // A P value equal to alpha counts as significant.
    return mInputs.alpha >= p ? mSignificantLabel : QString::fromUtf8(NotSignificant);
}

void TurnbullRun::ShowMap(const QVector<Interval>& intervals, int clusterSetId) const
{
    // The scheme's entries are given raw pointers into this array, so it has to be a named
    // variable that outlives the calls below, not a temporary.
    const QByteArray label = mSignificantLabel.toUtf8();
    const ColorSchemeInfo scheme =
        ClusterScheme(mSignificanceId, { { label.constData(), label.constData(), 0xFFE31A1C },
                                         { PopulationAboveThreshold, PopulationAboveThreshold, 0xFFA6CEE3 },
                                         { NotSignificant, NotSignificant, 0xFFE6E6E6 } });
    const int window =
        ShowClusterMap(mInputs.geographyId, mSignificanceId, intervals, QStringLiteral("Turnbull clusters"), scheme);
    // A negative window means that no map was opened, so there is no layer to show the clusters
    // in.
    if (window >= 0)
        VELT_ShowClusterSetInLayer(window, clusterSetId);
}
