/*
 * Carries one bivariate analysis from the positional parameter values to stored datasets and
 * windows. Run drives the other methods in a fixed order: ReadInputs sets the members that the
 * rest depend on, CreateOutputs fills the ids that the store calls write to, and Standardise
 * supplies the z-scores for the permutations. Lag, Ii, labels and p values can be stored only
 * after the permutation runs, because they are derived from the counts those runs leave behind.
 * Display comes last and reads the datasets stored before it.
 */
#include "BivariateLisaRun.h"

#include "AnalysisIntervals.h"
#include "LocalMethodDescriptors.h"
#include "MoranDisplay.h"
#include "MoranFunctors.h"
#include "MoranPermutations.h"
#include "MoranSignificance.h"
#include "OutputList.h"
#include "PositionalParameters.h"
#include "ResultStore.h"
#include "WeightRowsCache.h"

#include <cmath>

namespace {
// Indexes into mOutputs. The order must stay that of the descriptions passed to ListOutputs, which
// are matched to the ids by position.
enum Output { EgoZ, NeighbourZ, Lag, Ii, Labels, PValues };
} // namespace

// The values are held by reference, so the caller's vector must outlive this object; it is used
// again when the outputs are created.
BivariateLisaRun::BivariateLisaRun(const QVector<MethodParameter>& values, MethodReport* report)
    : mValues(values), mReport(report), mLog("Bivariate local Moran", "Local Moran")
{
}

bool BivariateLisaRun::ReadInputs()
{
    const PositionalParameters p(mValues);
    // Positions 0 to 8 are read below without further checks, so at least nine values must be
    // there. Extra values at the end are accepted and ignored.
    if (!p.CheckCount(ValueCount, PositionalParameters::CountRule::AtLeast,
                      QStringLiteral("Bivariate local Moran method")))
        return false;
    mEgoId = p.Int(0);
    mEgoTime = p.Integer(1);
    mNeighbourId = p.Int(2);
    mNeighbourTime = p.Integer(3);
    mPermutations = PermutationCount(p.Integer(4));
    mWeightSetId = p.Int(5);
    mAlpha = p.Decimal(6);
    mSimes = p.IsYes(7);
    mFolderName = p.Text(8);
    return true;
}

// Returns true only once the results are stored and kept; unusable input or a cancelled run gives
// false.
bool BivariateLisaRun::Run()
{
    if (!ReadInputs())
        return false;
    mGeographyId = VELT_GetGeographyId(mEgoId);
    mGeography = VELT_GetGeographyProperties(mGeographyId);
    const QString warningTitle = QStringLiteral("Method warning");

    // Fills mInterval, the span that every store call below writes to. The neighbour dataset has
    // no say in it: its values are taken at the single neighbour time and the results still cover
    // the whole ego interval.
    if (!VELT_GetNoChangeInterval({ mEgoId }, mEgoTime, mInterval)) {
        const QString time = TimeText(mGeography.timeFormat, mEgoTime);
        VELT_ShowWarningDialog(warningTitle, QStringLiteral("No data exists at time, ") + time);
        VELT_AddToLog(QStringLiteral("<b>Bivariate local Moran method:</b> No data at time %1.").arg(time));
        return mLog.Canceled();
    }
    const int n = int(mGeography.objectCount);
    const VELT_ConstDataContainer ego(mEgoId, mEgoTime, 0, false);
    const VELT_ConstDataContainer neighbour(mNeighbourId, mNeighbourTime, 0, false);
    // One object id indexes both z-score vectors and the results, so both containers must hold
    // exactly one entry for each of the n objects. With n = 100 and 80 neighbour entries, id 90
    // would lie past the end of the neighbour vector.
    if (ego.validCount() == 0 || neighbour.validCount() == 0 || ego.count() != n || neighbour.count() != n) {
        const QString time = TimeText(mGeography.timeFormat, mNeighbourTime);
        VELT_ShowWarningDialog(warningTitle, QStringLiteral("No data exists at time, ") + time);
        VELT_AddToLog(QStringLiteral("Bivariate local Moran: No data at time %1.").arg(time));
        return mLog.Canceled();
    }
    // The weights are those at the ego time, even when the neighbour time differs.
    const WeightsAtT handle = VELT_GetSpatialWeightsHandle(mWeightSetId, mEgoTime, true);
    if (!handle.set)
        return mLog.Canceled();
    // Rows leave out neighbours without a neighbour value.
    const WeightRowsCache rows(mGeographyId, handle, WeightRowsCache::DefaultByteBudget, neighbour.getMissingData());
    // Starts from the objects without an ego value and adds those whose row has no neighbour left,
    // so the rows must be built first. An object whose neighbours all lack a value is skipped
    // although it has an ego value of its own.
    VELT_MissingData skip = ego.getMissingData();
    rows.MarkObjectsWithoutNeighbours(skip);

    CreateOutputs();
    QVector<double> egoZ, neighbourZ;
    // Each dataset is standardised with its own mean and deviation at its own time. The second
    // call is not reached when the first fails, so the user sees one warning at most.
    if (!Standardise(ego, mEgoId, mEgoTime, "ego", egoZ)
        || !Standardise(neighbour, mNeighbourId, mNeighbourTime, "neighbor", neighbourZ))
        return false;
    const VELT_DataContainer::DataType decimalType = ResultStore::DecimalType(mGeography);
    // Stored with the ego data's own missing record instead of skip: an object without usable
    // neighbours still gets its z-score, but no lag, Ii, label or p value.
    ResultStore::StoreDecimals(mOutputs[EgoZ], mInterval, egoZ, ego.getMissingData(), decimalType);
    // Both slots hold the same id when CreateOutputs found the same dataset and time on both
    // sides; the values are then already stored.
    if (mOutputs[NeighbourZ] != mOutputs[EgoZ])
        ResultStore::StoreDecimals(mOutputs[NeighbourZ], mInterval, neighbourZ, neighbour.getMissingData(),
                                   decimalType);

    VELT_Progress progress("Local Moran", "Calculating Bivariate local Moran...", "Cancel");
    LocalStatisticResults results(n);
    // The functor is given pointers to the rows and the results, so both have to stay alive until
    // the permutations are done.
    BiMoranFunctor functor(&rows, egoZ, neighbourZ, &results);
    MoranPermutations moran;
    if (!moran.Run(functor, results, egoZ, skip, skip, ego.validCount(), mPermutations))
        return mLog.Canceled();
    const double globalI = moran.globalI;

    const double globalP = MoranSignificance::GlobalPValue(moran.globalCount, mPermutations);
    // Needs the finished permutation counts in results, so it cannot move above the run.
    const MoranSignificance local(results, egoZ, skip, rows, mPermutations, mAlpha, mSimes);
    // The report is optional, and so is its map of global results, which is keyed by ego time.
    if (mReport && mReport->globalResults)
        mReport->globalResults->insert(mEgoTime, { globalI, globalP });
    VELT_AddToLog(QStringLiteral("Bivariate Moran's I: %1").arg(globalI));
    VELT_AddToLog(QStringLiteral("Global P value: %1").arg(globalP));

    VELT_Progress::Close();
    ResultStore::StoreDecimals(mOutputs[Lag], mInterval, local.lag, skip, decimalType);
    ResultStore::StoreDecimals(mOutputs[Ii], mInterval, local.ii, skip, decimalType);
    ResultStore::StoreTexts(mOutputs[Labels], mInterval, local.labels, skip);
    ResultStore::StoreDecimals(mOutputs[PValues], mInterval, local.p, skip, decimalType);
    if (!mLog.KeepUnlessEmpty(mList))
        return false;
    Display();
    return true;
}

// Names are built from the two dataset names: for A and B they are "A(Z)", "B(Z)", "A,B: Ii" and
// so on. The ids go to mOutputs, which must be filled before anything is stored.
void BivariateLisaRun::CreateOutputs()
{
    const DatasetProps ego = VELT_GetDatasetProperties(mEgoId);
    const DatasetProps neighbour = VELT_GetDatasetProperties(mNeighbourId);
    const QString folder = OutputFolderPath(ego, mFolderName);
    const QString pair = ego.name + QLatin1Char(',') + neighbour.name;
    auto decimal = [&](const QString& name) {
        return mList.AddNewOutputDataset(MethodId, mValues, mGeographyId, name, 1, 1, folder);
    };
    mOutputs[EgoZ] = decimal(ego.name + QStringLiteral("(Z)"));
    // The same values at the same time need one z-score dataset; any other pair needs its own, so
    // that the ego z-scores are not overwritten.
    const bool samePair = mNeighbourId == mEgoId && mNeighbourTime == mEgoTime;
    // Dataset 7 at one time against dataset 7 at another still gets two z-score datasets, since
    // only an equal id and an equal time together count as the same pair.
    mOutputs[NeighbourZ] = samePair ? mOutputs[EgoZ] : decimal(neighbour.name + QStringLiteral("(Z)"));
    mOutputs[Lag] = decimal(pair + QStringLiteral(": Mean neighbor value"));
    mOutputs[Ii] = decimal(pair + QStringLiteral(": Ii"));
    mOutputs[Labels] = mList.AddNewTextOutputDataset(MethodId, mValues, mGeographyId,
                                                     pair + QStringLiteral(": High/Low"), 1, 1, folder);
    mOutputs[PValues] = decimal(pair + QStringLiteral(": P value"));
    ListOutputs(mReport, { mOutputs[0], mOutputs[1], mOutputs[2], mOutputs[3], mOutputs[4], mOutputs[5] },
                {
                    "Z-scores of parent dataset",
                    "Z-scores of parent dataset",
                    "Mean target-dataset value of each object's neighbors in the parent data set",
                    "Bivariate local Moran statistic value for each object in the parent data set",
                    "Bivariate local Moran cluster type and significance",
                    "Bivariate local Moran statistic P values from Monte Carlo randomizations",
                });
}

bool BivariateLisaRun::Standardise(const VELT_ConstDataContainer& data, int datasetId, qint64 time, const char* role,
                                   QVector<double>& z) const
{
    // Starting from 0.0 means that a lookup which leaves sd untouched ends in the zero check
    // below.
    double mean = 0.0, sd = 0.0;
    VELT_GetMean(datasetId, 0, time, mean);
    VELT_GetStddev(datasetId, 0, time, sd);
    // The deviation is the divisor of the z-scores. NaN does not compare equal to 0.0, so it takes
    // the isfinite test to stop it here.
    if (sd == 0.0 || !std::isfinite(sd)) {
        VELT_ShowWarningDialog(QStringLiteral("Method warning"),
                               QStringLiteral("The standard deviation is zero; the statistic couldn't be calculated"));
        VELT_AddToLog(
            QStringLiteral("<b>Bivariate local Moran method:</b> All values in %1 dataset the same. Unable to "
                           "calculate statistic.")
                .arg(QString::fromUtf8(role)));
        return false;
    }
    // With mean 10 and deviation 2, a value of 13 becomes a z-score of 1.5.
    z = ResultStore::ZScores(data, mean, sd);
    return true;
}

void BivariateLisaRun::Display() const
{
    if (VELT_GetObjectCount(mGeographyId, mEgoTime) == 0)
        return;
    // A single moment written as an interval: start and end are equal, and both ends must be
    // inclusive or it would contain nothing. The map is therefore asked for the ego time alone,
    // though the results are stored for all of mInterval.
    Interval egoTime;
    egoTime.startTime = egoTime.endTime = mEgoTime;
    egoTime.inclusiveStart = egoTime.inclusiveEnd = true;
    MoranDisplay display(mOutputs[Labels]);
    display.ClusterMap(mGeographyId, { egoTime });
    // The plot needs values on both axes at the ego time; without them the map is shown alone.
    if (VELT_HasDataAtTime(mOutputs[EgoZ], mEgoTime) && VELT_HasDataAtTime(mOutputs[Lag], mEgoTime))
        display.Scatterplot(mOutputs[EgoZ], mOutputs[Lag], mEgoTime);
    display.Synchronise(mEgoTime);
}
