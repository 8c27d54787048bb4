/*
 * Runs local G or local G* over each interval, with the variant supplying the id, texts and choice
 * of functor. AnalyseInterval loads the neighbours, sums the reference values, and hands a functor
 * to RunPermutationTest, which fills the results with observed values and tail counts. P values
 * and labels are then derived from those results and stored in the datasets that CreateOutputs
 * made. Display maps the label dataset with the same variant texts.
 */
#include "HotsparRun.h"

#include "ClusterMap.h"
#include "HotsparFunctors.h"
#include "OutputList.h"
#include "PermutationLoop.h"
#include "PseudoPValues.h"
#include "ResultStore.h"

namespace {
enum Output { Statistic, PValues, Labels };
} // namespace

const HotsparVariant& HotsparVariant::LocalG()
{
    // The values are matched to the members by position, so a member added or moved in
    // HotsparVariant must be followed here and in LocalGStar. The static object lives until the
    // program ends, so references to it stay valid during a run.
    static const HotsparVariant variant = {
        120,
        false,
        "Local G",
        ": Gi",
        ": Gi rings",
        "Local G statistic value for each object in the parent data set",
        "Local-G P values from Monte Carlo randomizations",
        "Local G significant clusters",
        "High ring",
        "Low ring",
        "Local G rings",
    };
    return variant;
}

const HotsparVariant& HotsparVariant::LocalGStar()
{
    // The true in second place is the star flag by which AnalyseInterval picks HotsparStarFunctor.
    static const HotsparVariant variant = {
        130,
        true,
        "Local G*",
        ": Gi*",
        ": Gi* clusters",
        "Local G* statistic value for each object in the parent data set",
        "Local-G* P values from Monte Carlo randomizations",
        "Local G* significance clusters",
        "High cluster",
        "Low cluster",
        "Local G* clusters",
    };
    return variant;
}

// The base class is built before mVariant, so its texts have to come from the parameter.
HotsparRun::HotsparRun(const HotsparVariant& variant, const QVector<MethodParameter>& values, MethodReport* report)
    : IntervalMethodRun({ variant.name, variant.name, variant.name, "Calculating Local G for target data" }, values,
                        report),
      mVariant(variant)
{
}

void HotsparRun::CreateOutputs(const QString& folderPath)
{
    // The p value dataset extends this name: Income gives "Income: Gi" and "Income: Gi P-value".
    const QString statistic = mDataset.name + QString::fromUtf8(mVariant.statisticSuffix);
    mOutputs[Statistic] =
        mList.AddNewOutputDataset(mVariant.methodId, mValues, mGeographyId, statistic, 1, 1, folderPath);
    mOutputs[PValues] = mList.AddNewOutputDataset(mVariant.methodId, mValues, mGeographyId,
                                                  statistic + QStringLiteral(" P-value"), 1, 1, folderPath);
    mOutputs[Labels] =
        mList.AddNewTextOutputDataset(mVariant.methodId, mValues, mGeographyId,
                                      mDataset.name + QString::fromUtf8(mVariant.labelSuffix), 1, 1, folderPath);
    ListOutputs(mReport, { mOutputs[Statistic], mOutputs[PValues], mOutputs[Labels] },
                { mVariant.statisticDescription, mVariant.pValueDescription, mVariant.labelDescription });
}

HotsparRun::Outcome HotsparRun::AnalyseInterval(AnalysedInterval& analysed, const QString& intervalText, int index,
                                                int count)
{
    const Outcome neighbours = LoadNeighbours(analysed, intervalText, index, count);
    if (neighbours != Outcome::Done)
        return neighbours;

    // Objects without neighbours count in the reference mean and variance.
    const QVector<double> values = ResultStore::NumericValues(analysed.values());
    double sum = 0.0, sumOfSquares = 0.0;
    for (int id = 0; id < values.size(); ++id) {
        // Tested against the missing record, not skip, so that the sums cover the same values as
        // validCount below; the functor divides one by the other.
        if (analysed.missing().isMissing(id))
            continue;
        sum += values[id];
        sumOfSquares += values[id] * values[id];
    }
    const int valid = analysed.values().validCount();
    LocalStatisticResults results(analysed.objectCount());
    bool finished = false;
    // Each branch builds its own functor type, because RunPermutationTest is a template on it. The
    // functor writes into results, which therefore has to outlive the branch.
    if (mVariant.star) {
        HotsparStarFunctor functor(&analysed.rows(), values, valid, sum, sumOfSquares, &results);
        finished = RunPermutationTest(functor, analysed);
    } else {
        HotsparFunctor functor(&analysed.rows(), values, valid, sum, sumOfSquares, &results);
        finished = RunPermutationTest(functor, analysed);
    }
    // A canceled interval leaves before anything is stored for it.
    if (!finished)
        return Outcome::Canceled;

    const VELT_MissingData& skip = analysed.skip();
    const QVector<double> statistic = results.Observed(skip);
    // The upper tail is enough for both directions, since the functor compares absolute values;
    // the sign comes back in through the label.
    QVector<double> p = UpperTailPValues(results, skip, mInputs.permutations);
    // The corrected values replace p, so both the labels and the stored p values follow the
    // correction.
    if (mInputs.simes)
        p = NeighbourhoodCorrection(p, analysed.rows(), skip);
    QVector<QString> labels(statistic.size());
    for (int id = 0; id < labels.size(); ++id) {
        if (skip.isMissing(id))
            continue;
        // A p equal to alpha is significant. With alpha 0.05, p 0.03 and statistic -2.1 the local
        // G label is "Low ring"; a statistic of exactly 0 takes the high label.
        if (p[id] > mInputs.alpha)
            labels[id] = QStringLiteral("Not significant");
        else
            labels[id] = QString::fromUtf8(statistic[id] >= 0.0 ? mVariant.highLabel : mVariant.lowLabel);
    }
    const Interval& interval = analysed.interval();
    StoreDecimals(mOutputs[Statistic], interval, statistic, skip);
    StoreDecimals(mOutputs[PValues], interval, p, skip);
    ResultStore::StoreTexts(mOutputs[Labels], interval, labels, skip);
    return Outcome::Done;
}

void HotsparRun::Display(const QVector<Interval>& intervals)
{
    // The label texts come from the same variant members that AnalyseInterval stored, which keeps
    // categories and data in step.
    const QVector<ClusterCategory> categories = {
        { mVariant.highLabel, mVariant.highLabel, 0xFFE31A1C },
        { mVariant.lowLabel, mVariant.lowLabel, 0xFF1F78B4 },
        { "Not significant", "Not significant", 0xFFE6E6E6 },
    };
    ShowClusterMap(mGeographyId, mOutputs[Labels], intervals, QString::fromUtf8(mVariant.mapTitle),
                   ClusterScheme(mOutputs[Labels], categories));
}

// The observed pass must come first, as the permuted statistics are compared with its values.
// Blocks are built from skip, so objects without neighbours get no statistic. The callback is
// empty because no global statistic is followed here.
template <class Functor>
bool HotsparRun::RunPermutationTest(Functor& functor, const AnalysedInterval& analysed)
{
    IdBlocks blocks = MakeIdBlocks(analysed.objectCount(), analysed.skip());
    RunFunctorOnBlocks(blocks, functor);
    // Every object with a value is shuffled, those without neighbours included.
    return RunPermutations(blocks, functor, analysed.objectCount(), analysed.missing(), mInputs.permutations, [] {});
}
