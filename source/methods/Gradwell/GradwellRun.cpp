/*
 * Takes each interval from z-scores through neighbour rows, observed statistics and permutations
 * to p values and labels. CreateOutputs fills mOutputs, which AnalyseInterval stores into and
 * Display reads for the map. LocalStatisticResults carries the tail counts of each object, while
 * two local counters do the same for the global C. Finished intervals add a row to mTable, which
 * AfterIntervals logs.
 */
#include "GradwellRun.h"

#include "ClusterMap.h"
#include "GradwellFunctor.h"
#include "OutputList.h"
#include "PermutationLoop.h"
#include "PseudoPValues.h"
#include "ResultStore.h"

#include <algorithm>

namespace {
// These index mOutputs, so their number and order must match its four slots.
enum Output { ZScores, LocalC, PValues, Labels };

const IntervalMethodRun::Texts GearyTexts = { "Geary's C", "Geary's C", "Geary's C",
                                              "Calculating Geary's C for target data" };
} // namespace

GradwellRun::GradwellRun(const QVector<MethodParameter>& values, MethodReport* report)
    : IntervalMethodRun(GearyTexts, values, report), mTable("Geary's C")
{
}

// The added 1 counts the observed value among the permutations, so p is never 0. With 999
// permutations, atMost 4 and atLeast 995 give 5 / 1000 = 0.005.
double GradwellRun::GlobalPValue(int atMost, int atLeast, int permutations)
{
    return double(std::min(atMost, atLeast) + 1) / double(permutations + 1);
}

// A p equal to alpha is still significant, and equal tail counts give "Positive". The counts
// choose only the direction: p may have been corrected for the neighbourhood before it arrives
// here.
QString GradwellRun::Label(double p, double alpha, int atLeast, int atMost)
{
    if (p > alpha)
        return QStringLiteral("Not significant");
    return atMost <= atLeast ? QStringLiteral("Positive") : QStringLiteral("Negative");
}

void GradwellRun::CreateOutputs(const QString& folderPath)
{
    // A dataset named Income gets outputs such as "Income(Z)" and "Income: Ci".
    auto decimal = [&](const char* suffix) {
        return mList.AddNewOutputDataset(MethodId, mValues, mGeographyId, mDataset.name + QString::fromUtf8(suffix), 1,
                                         1, folderPath);
    };
    mOutputs[ZScores] = decimal("(Z)");
    mOutputs[LocalC] = decimal(": Ci");
    mOutputs[PValues] = decimal(": Ci P-value");
    mOutputs[Labels] = mList.AddNewTextOutputDataset(
        MethodId, mValues, mGeographyId, mDataset.name + QStringLiteral(": Ci significance"), 1, 1, folderPath);
    // Ids and descriptions are paired by position, so both lists must keep the same order.
    ListOutputs(mReport, { mOutputs[ZScores], mOutputs[LocalC], mOutputs[PValues], mOutputs[Labels] },
                {
                    "Z-score values for the dataset",
                    "Geary's-C statistic value for each object in the parent data set",
                    "Geary's-C P values from Monte Carlo randomizations",
                    "Significance values from Monte Carlo randomizations",
                });
}

GradwellRun::Outcome GradwellRun::AnalyseInterval(AnalysedInterval& analysed, const QString& intervalText, int index,
                                                  int count)
{
    const Interval& interval = analysed.interval();
    QVector<double> z;
    // Values that are all the same are skipped without a message.
    if (!Standardise(analysed, z))
        return Outcome::Skipped;
    // Stored with the missing record rather than skip, because an object without neighbours still
    // has a z-score. This also comes before the neighbours are loaded, so the z-scores remain if
    // the interval ends early.
    StoreDecimals(mOutputs[ZScores], interval, z, analysed.missing());
    const Outcome neighbours = LoadNeighbours(analysed, intervalText, index, count);
    if (neighbours != Outcome::Done)
        return neighbours;

    const int n = analysed.objectCount();
    const double valid = analysed.values().validCount();
    LocalStatisticResults results(n);
    GradwellFunctor functor(&analysed.rows(), z, &results);
    IdBlocks blocks = MakeIdBlocks(n, analysed.skip());
    RunFunctorOnBlocks(blocks, functor);
    // The local values already carry the factor 0.5, so this scale turns their total into the
    // usual global C, given z-scores whose squares sum to the valid count.
    const double scale = (valid - 1.0) / (valid * results.TotalWeight());
    // Must be read before the permutations start, because they replace the current total.
    const double globalC = scale * results.CurrentTotal();
    int atMost = 0, atLeast = 0;
    const bool finished = RunPermutations(blocks, functor, n, analysed.missing(), mInputs.permutations, [&] {
        const double permuted = scale * results.CurrentTotal();
        // A permuted C equal to the observed one counts in both tails.
        atMost += permuted <= globalC;
        atLeast += permuted >= globalC;
    });
    if (!finished)
        return Outcome::Canceled;

    // From here on skip also leaves out the objects without neighbours, which have no local C to
    // report.
    const VELT_MissingData& skip = analysed.skip();
    QVector<double> p = TwoTailedPValues(results, skip, mInputs.permutations);
    if (mInputs.simes)
        p = NeighbourhoodCorrection(p, analysed.rows(), skip);
    QVector<QString> labels(n);
    for (int id = 0; id < n; ++id)
        if (!skip.isMissing(id))
            labels[id] = Label(p[id], mInputs.alpha, results.atLeast[std::size_t(id)], results.atMost[std::size_t(id)]);

    const double globalP = GlobalPValue(atMost, atLeast, mInputs.permutations);
    mTable.AddRow(intervalText, globalC, globalP, mInputs.alpha);
    if (mReport && mReport->globalResults)
        mReport->globalResults->insert(analysed.time(), { globalC, globalP });
    StoreDecimals(mOutputs[LocalC], interval, results.Observed(skip), skip);
    StoreDecimals(mOutputs[PValues], interval, p, skip);
    ResultStore::StoreTexts(mOutputs[Labels], interval, labels, skip);
    return Outcome::Done;
}

void GradwellRun::AfterIntervals()
{
    mTable.Log();
    VELT_Progress::Close();
}

void GradwellRun::Display(const QVector<Interval>& intervals)
{
    // The first text of each category repeats a text that Label returns, so a change to one needs
    // the same change to the other.
    const QVector<ClusterCategory> categories = {
        { "Positive", "Positive autocorrelation", 0xFF1B7837 },
        { "Negative", "Negative autocorrelation", 0xFF762A83 },
        { "Not significant", "Not significant", 0xFFE6E6E6 },
    };
    ShowClusterMap(mGeographyId, mOutputs[Labels], intervals, QStringLiteral("Local C significance"),
                   ClusterScheme(mOutputs[Labels], categories));
}
