/*
 * Maps normal scores back to the units of a reference dataset. Run reads the positional values,
 * creates the output dataset, and then handles each interval that the scores, the reference and
 * any weights have in common. For each interval the inputs are checked, a BackTransform is built
 * from that interval's reference, and each score goes from score to probability to value. An
 * interval with unusable inputs is logged and skipped while the run goes on; a cancel ends the
 * whole run. ReadValues must succeed first, since the other steps rely on the ids and tail
 * settings it stores.
 */
#include "BackTransformRun.h"

#include "AnalysisIntervals.h"
#include "DatasetLevelFolder.h"
#include "PositionalParameters.h"
#include "RunLog.h"

#include <cmath>

namespace {
// One value for each position from 0 to 9 read in ReadValues; the count check accepts longer
// lists.
constexpr int ValueCount = 10;

QString YesNo(bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }

// The first id only serves to find the geography; the name after the colon comes from the second.
// For a dataset "Rate" on a geography "Counties" the result is "Counties:Rate".
QString QualifiedName(int geographyDatasetId, int datasetId)
{
    const GeoProps geography = VELT_GetGeographyProperties(VELT_GetGeographyId(geographyDatasetId));
    return geography.name + QLatin1Char(':') + VELT_GetDatasetProperties(datasetId).name;
}

// Returns false so that Run can log the cancel and leave in one statement.
bool Canceled()
{
    VELT_AddToLog(QStringLiteral("Normal-score back transform canceled"));
    return false;
}
} // namespace

// mValues is a reference to the caller's list, so that list must outlive this object. The report
// may be null.
BackTransformRun::BackTransformRun(const QVector<MethodParameter>& values, MethodReport* report)
    : mValues(values), mReport(report)
{
}

bool BackTransformRun::ReadValues()
{
    const PositionalParameters p(mValues);
    if (!p.CheckCount(ValueCount, PositionalParameters::CountRule::AtLeast,
                      QStringLiteral("Normal-score back transform method")))
        return false;
    mScoreId = p.Int(0);
    mReferenceId = p.Int(1);
    // Any negative id becomes -1, and the later steps test mWeightId >= 0 to decide whether
    // weights take part.
    mWeightId = p.Integer(2) < 0 ? -1 : p.Int(2);
    mGivenBounds = p.IsYes(3);
    mTails.minimum = p.Decimal(4);
    mTails.maximum = p.Decimal(5);
    mTails.lowerModel = p.IsYes(6);
    mTails.lowerOmega = p.Decimal(7);
    mTails.upperModel = p.IsYes(8);
    mTails.upperOmega = p.Decimal(9);
    // The tail formulas raise to 1 / omega: only a positive omega means anything.
    if ((mTails.lowerModel && !(mTails.lowerOmega > 0.0 && std::isfinite(mTails.lowerOmega)))
        || (mTails.upperModel && !(mTails.upperOmega > 0.0 && std::isfinite(mTails.upperOmega)))) {
        VELT_AddToLog(QStringLiteral("<b>Normal-score back transform method:</b> a tail omega must be above 0"));
        return false;
    }
    return true;
}

QString BackTransformRun::Description(const DatasetProps& scores) const
{
    QString text = QStringLiteral("Created by Normal-score back transform method on ") + VELT_GetDateTime()
                   + QStringLiteral("\nInput parameters:\n");
    text += QStringLiteral(" Dataset = ") + QualifiedName(mScoreId, scores.id) + QLatin1Char('\n');
    text += QStringLiteral(" Reference dataset = ") + QualifiedName(mReferenceId, mReferenceId) + QLatin1Char('\n');
    // The weights are named through the geography of the reference, because the two datasets share
    // one.
    if (mWeightId >= 0)
        text += QStringLiteral(" Weight dataset = ") + QualifiedName(mReferenceId, mWeightId) + QLatin1Char('\n');
    text += QStringLiteral(" Use lower-tail model = ") + YesNo(mTails.lowerModel) + QLatin1Char('\n');
    if (mTails.lowerModel)
        text += QStringLiteral(" Lower-tail omega = ") + QString::number(mTails.lowerOmega, 'g', 6) + QLatin1Char('\n');
    text += QStringLiteral(" Use upper-tail model = ") + YesNo(mTails.upperModel) + QLatin1Char('\n');
    if (mTails.upperModel)
        text += QStringLiteral(" Upper-tail omega = ") + QString::number(mTails.upperOmega, 'g', 6) + QLatin1Char('\n');
    return text;
}

bool BackTransformRun::Run()
{
    if (!ReadValues())
        return false;
    const int geographyId = VELT_GetGeographyId(mScoreId);
    mGeography = VELT_GetGeographyProperties(geographyId);
    const DatasetProps scores = VELT_GetDatasetProperties(mScoreId);
    // The output dataset is created before the first interval is processed, so the report already
    // holds its id even if the run is then canceled.
    const int outputId =
        mList.AddNewOutputDataset(QStringLiteral(":NormalScoreBackTransform"), mValues, geographyId,
                                  scores.name + QStringLiteral(" back-transformed"), 1, 1, DatasetLevelFolder(scores));
    VELT_SetLongDescription(outputId, Description(scores));
    if (mReport)
        mReport->datasetIds.append(outputId);

    VELT_Progress progress("Back transformation", "Performing back transformation...", "Cancel");
    const QVector<Interval> intervals = Intervals();
    const int n = intervals.size();
    for (int k = 0; k < n; ++k) {
        // Each interval gets an equal share of the bar in whole percents. With three intervals the
        // sections are 0 to 33, 33 to 66 and 66 to 100; with none the loop does not run, so n is
        // never a zero divisor.
        VELT_Progress::SetProgressBarSubSection(100 * k / n, (100 * k + 100) / n);
        if (TransformInterval(intervals[k], outputId) == Outcome::Canceled)
            return Canceled();
    }
    return RunLog("Normal-score back transform", "Normal-score back transform").KeepUnlessEmpty(mList);
}

// Cuts the reference's intervals to those of the scores, and the result to those of the weights
// when there are any, so that each interval returned is covered by all the inputs.
QVector<Interval> BackTransformRun::Intervals() const
{
    QVector<Interval> reference, scores;
    VELT_GetAllDatasetTimes(mReferenceId, 0, reference);
    VELT_GetAllDatasetTimes(mScoreId, 0, scores);
    // A dataset without times leaves nothing to transform.
    QVector<Interval> intervals = VELT_IntervalIntersection(reference, scores, true);
    if (mWeightId >= 0) {
        QVector<Interval> weights;
        VELT_GetAllDatasetTimes(mWeightId, 0, weights);
        intervals = VELT_IntervalIntersection(intervals, weights, true);
    }
    return intervals;
}

void BackTransformRun::Skip(const char* reason, const QString& intervalText)
{
    // The reason must contain one %1, which the interval text replaces.
    VELT_AddToLog(QString::fromUtf8(reason).arg(intervalText));
}

// Runs the cheap checks in a fixed order, and the first that fails writes the log line. Without
// weights, one valid score and one valid reference value are enough.
bool BackTransformRun::Usable(const VELT_ConstDataContainer& scores, const VELT_ConstDataContainer& reference,
                              const VELT_ConstDataContainer* weights, const QString& intervalText) const
{
    if (scores.validCount() == 0) {
        Skip("The source dataset contains no valid data at time interval, %1.  The interval was skipped.",
             intervalText);
        return false;
    }
    if (reference.validCount() == 0) {
        Skip("The reference dataset contains no valid data at time interval, %1.  The interval was skipped.",
             intervalText);
        return false;
    }
    if (!weights)
        return true;
    if (weights->validCount() == 0) {
        Skip("The weight dataset contains no valid data at time interval, %1.  The interval was skipped.",
             intervalText);
        return false;
    }
    // The two flags are gathered independently and may come from different objects. With a
    // reference value of weight 0 at object 0 and a weight of 2 at object 1, where the reference
    // is missing, both become true although no object carries a share; TransformInterval catches
    // that case by its empty entries.
    bool both = false, positive = false;
    for (int i = 0; i < reference.count(); ++i) {
        // The weight container may be shorter than the reference; objects past its end count as
        // having no weight.
        if (i >= weights->count() || weights->isMissing(i))
            continue;
        if (weights->value(i) < 0.0) {
            Skip("The weight dataset contains negative values at time interval, %1.  The interval was skipped.",
                 intervalText);
            return false;
        }
        both = both || !reference.isMissing(i);
        positive = positive || weights->value(i) > 0.0;
    }
    if (!both) {
        Skip("There are no objects at time interval, %1, where the reference and weight datasets are both "
             "non-missing.  The interval was skipped.",
             intervalText);
        return false;
    }
    if (!positive) {
        Skip("The weight dataset contains only zeroes at time interval, %1.  The interval was skipped.", intervalText);
        return false;
    }
    return true;
}

BackTransformRun::Outcome BackTransformRun::TransformInterval(const Interval& interval, int outputId)
{
    const qint64 time = DisplayTime(interval);
    const QString intervalText = IntervalText(mGeography.timeFormat, interval);
    const VELT_ConstDataContainer scores(mScoreId, time, 0, false);
    const VELT_ConstDataContainer reference(mReferenceId, time, 0, false);
    VELT_ConstDataContainer weights;
    if (mWeightId >= 0)
        weights = VELT_ConstDataContainer(mWeightId, time, 0, false);
    // A null pointer tells Usable and Reference that the run is unweighted; an empty container
    // would not say so.
    const VELT_ConstDataContainer* weightsOrNull = mWeightId >= 0 ? &weights : nullptr;
    if (!Usable(scores, reference, weightsOrNull, intervalText))
        return Outcome::Skipped;

    QVector<ScoreEntry> entries = BackTransform::Reference(reference, weightsOrNull);
    if (entries.isEmpty()) {
        // Positive weights only where the reference is missing: nothing carries a share.
        Skip("There are no objects at time interval, %1, where the reference and weight datasets are both "
             "non-missing.  The interval was skipped.",
             intervalText);
        return Outcome::Skipped;
    }
    // Works on a copy, so that the range of one interval's reference never carries over into the
    // next interval or into mTails.
    BackTransform::Tails tails = mTails;
    if (!mGivenBounds) {
        VELT_GetMin(mReferenceId, 0, time, tails.minimum);
        VELT_GetMax(mReferenceId, 0, time, tails.maximum);
    }
    // The entries are moved into the transform, so they must not be used after this line.
    const BackTransform transform(std::move(entries), tails);

    // Starts from the gaps of the scores; objects whose score yields no finite probability are
    // added below. The value of a missing object stays 0 and is marked missing.
    VELT_MissingData missing = scores.getMissingData();
    QVector<double> values(scores.count(), 0.0);
    for (int j = 0; j < scores.count(); ++j) {
        if (missing.isMissing(j))
            continue;
        double p = 0.0;
        if (VELT_GetNormalP(scores.value(j), p) && std::isfinite(p))
            values[j] = transform.Value(p);
        else
            missing.setMissing(j);
        if (VELT_Progress::UsingProgressBar()
            && !VELT_Progress::UpdateProgress(int(qint64(j) * 100 / scores.count()), nullptr))
            return Outcome::Canceled;
    }
    const auto type = scores.isRasterData() ? VELT_DataContainer::RasterDouble : VELT_DataContainer::VectorDouble;
    VELT_DataContainer container(type, values, missing);
    // Reached only after the last score, so a cancel within the interval stores none of its
    // values.
    VELT_AddDataValues(outputId, 0, interval, container, true, true);
    return Outcome::Stored;
}
