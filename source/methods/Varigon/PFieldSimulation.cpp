/*
 * Turns a kriging estimate and variance into realizations by adding a scaled probability field.
 * RunPFieldSimulation validates the inputs, intersects the times of the three datasets with the
 * requested range, creates the output, and then fills it realization by realization and interval
 * by interval. The output belongs to a NewDatasetList that drops it unless keep is set, so an
 * early return after its creation needs no cleanup of its own. Refusals go through one helper that
 * warns, logs and returns false.
 */
#include "PFieldSimulation.h"

#include "AnalysisIntervals.h"
#include "NewDatasetList.h"
#include "ResultStore.h"
#include "VarigonMethods.h"

#include <QVariant>

#include <cmath>
#include <limits>

namespace {
const char* const Title = "P field";
const char* const Generating = "Generating realizations...";

// Returns false always, so that a caller can warn, log and leave in one return statement.
bool Refuse(const QString& title, const QString& text)
{
    VELT_ShowWarningDialog(title, text);
    VELT_AddToLog(QStringLiteral("P field method: %1").arg(text));
    return false;
}

QString DatasetProblem(int datasetId, const char* role)
{
    const DatasetProps dataset = VELT_GetDatasetProperties(datasetId);
    // An id that isn't in the project is recognised by the returned properties not carrying the
    // same id. This test has to precede the type test, which would otherwise judge the properties
    // of no dataset.
    if (datasetId < 0 || dataset.id != datasetId)
        return QStringLiteral("The %1 dataset does not exist").arg(QLatin1String(role));
    if (dataset.dataType != DataTypeCode::Decimal && dataset.dataType != DataTypeCode::RasterDecimal)
        return QStringLiteral("The %1 dataset is not a decimal dataset").arg(QLatin1String(role));
    return QString();
}

QString NameOn(const GeoProps& geography, int datasetId)
{
    return geography.name + QLatin1Char(':') + VELT_GetDatasetProperties(datasetId).name;
}

// The estimate and variance of one interval, read once for all realizations.
struct IntervalInputs
{
    Interval interval;
    qint64 time = 0;
    VELT_ConstDataContainer estimate;
    VELT_ConstDataContainer variance;
};

// One realization's values of one interval; missing where any input is missing or the value is
// not a number.
VELT_DataContainer RealizationValues(const IntervalInputs& in, const VELT_ConstDataContainer& field,
                                     VELT_DataContainer::DataType type)
{
    // Gathers the missing flags of all three inputs, so one checkId covers them, and then goes
    // with the result as its own missing flags.
    VELT_MissingValueChecker checker;
    checker.addDataset(in.estimate);
    checker.addDataset(in.variance);
    checker.addDataset(field);
    const int count = in.estimate.count();
    // Infinity is the filler for objects that get no value; a computed value replaces it only when
    // finite.
    QVector<double> values(count, std::numeric_limits<double>::infinity());
    for (int i = 0; i < count; ++i) {
        if (!checker.checkId(i) || i >= in.variance.count() || i >= field.count())
            continue;
        const double value = PFieldValue(in.estimate.value(i), in.variance.value(i), field.value(i));
        // PFieldValue returns NaN for unusable terms, but finite terms can still overflow to
        // infinity, so the result is tested too.
        if (std::isfinite(value))
            values[i] = value;
        else
            checker.setMissing(i);
    }
    return VELT_DataContainer(type, values, checker);
}
} // namespace

double PFieldValue(double estimate, double variance, double p)
{
    // The negated comparison catches a NaN variance as well as a negative one. A variance of 0 is
    // allowed and returns the estimate for every p. Example: estimate 10, variance 4 and p -1.5
    // give 10 + 2 x -1.5 = 7.
    if (!(variance >= 0) || !std::isfinite(estimate) || !std::isfinite(variance) || !std::isfinite(p))
        return std::nan("");
    return estimate + std::sqrt(variance) * p;
}

QString PFieldInputProblem(const PFieldInputs& in)
{
    const struct
    {
        int id;
        const char* role;
    } inputs[] = { { in.estimateDatasetId, "kriging estimate" },
                   { in.varianceDatasetId, "kriging variance" },
                   { in.probabilityFieldId, "probability field" } };
    // Only the first problem is reported, in the order estimate, variance, field. The geography
    // and realization checks below rely on all three datasets existing.
    for (const auto& input : inputs) {
        const QString problem = DatasetProblem(input.id, input.role);
        if (!problem.isEmpty())
            return problem;
    }
    const int geography = VELT_GetGeographyId(in.estimateDatasetId);
    if (VELT_GetGeographyId(in.varianceDatasetId) != geography
        || VELT_GetGeographyId(in.probabilityFieldId) != geography)
        return QStringLiteral("The kriging estimate, its variance and the probability field must be on one geography");
    // Without this the realization loop would run zero times and the user would only be told that
    // there was no valid data.
    if (VELT_GetDatasetProperties(in.probabilityFieldId).realizationCount < 1)
        return QStringLiteral("The probability field has no realization");
    return QString();
}

QVector<Interval> PFieldIntervals(const PFieldInputs& in)
{
    QVector<Interval> estimate;
    QVector<Interval> variance;
    QVector<Interval> field;
    VELT_GetAllDatasetTimes(in.estimateDatasetId, 0, estimate);
    VELT_GetAllDatasetTimes(in.varianceDatasetId, 0, variance);
    VELT_GetAllDatasetTimes(in.probabilityFieldId, 0, field);
    Interval range;
    range.startTime = in.startTime;
    range.endTime = in.endTime;
    // With both ends included, a range whose start equals its end still holds that moment.
    range.inclusiveStart = range.inclusiveEnd = true;
    // An empty list would leave the other unrestricted: each step keeps nothing when one is empty.
    QVector<Interval> common = VELT_IntervalIntersection(estimate, variance, true);
    common = VELT_IntervalIntersection(common, field, true);
    // For example, an estimate over 0 to 10, a variance over 5 to 20, a field over 0 to 8 and a
    // range of 6 to 30 leave 6 to 8.
    return VELT_IntervalIntersection(common, { range }, true);
}

QString PFieldDescription(const PFieldInputs& in, const GeoProps& geography)
{
    // Each line fills its own single placeholder before it is appended, so a percent sign in a
    // dataset's name is never taken for a placeholder of a later line.
    QString text = QStringLiteral("Created by the P field method on %1\n").arg(VELT_GetDateTime());
    text += QStringLiteral("Input parameters:\n");
    text += QStringLiteral(" Kriging estimate dataset = %1\n").arg(NameOn(geography, in.estimateDatasetId));
    text += QStringLiteral(" Kriging variance dataset = %1\n").arg(NameOn(geography, in.varianceDatasetId));
    text += QStringLiteral(" SGS probability field = %1\n").arg(NameOn(geography, in.probabilityFieldId));
    text += QStringLiteral(" Start time = %1\n").arg(TimeText(geography.timeFormat, in.startTime));
    text += QStringLiteral(" End time = %1\n").arg(TimeText(geography.timeFormat, in.endTime));
    text += QStringLiteral(" Output dataset name = %1\n").arg(in.outputName);
    return text;
}

bool RunPFieldSimulation(const PFieldInputs& in, MethodReport* report)
{
    const QString problem = PFieldInputProblem(in);
    if (!problem.isEmpty())
        return Refuse(QStringLiteral("Invalid parameters"), problem);
    const QVector<Interval> intervals = PFieldIntervals(in);
    // An output without any slice would be reported as made while holding nothing.
    if (intervals.isEmpty())
        return Refuse(QStringLiteral("Invalid time range"),
                      QStringLiteral("The kriging estimate, its variance and the probability field have no time in "
                                     "common in the specified time range"));

    const GeoProps geography = VELT_GetGeographyProperties(VELT_GetGeographyId(in.estimateDatasetId));
    const DatasetProps field = VELT_GetDatasetProperties(in.probabilityFieldId);
    const int realizations = field.realizationCount;
    // The id in angle brackets follows the field's own path: path "A/B" and id 42 give "A/B/<42>".
    const QString folder = QStringLiteral("%1/<%2>").arg(field.hierarchyPath).arg(in.probabilityFieldId);
    // Removes the output on every way out but the end of a run with values.
    NewDatasetList list;
    list.report = false;
    const int output = list.AddNewOutputDataset(VarigonMethod::PField, QVector<MethodParameter>(), geography.id,
                                                in.outputName, 1, realizations, folder);
    if (output < 0)
        return Refuse(QStringLiteral("Method error"), QStringLiteral("The output dataset couldn't be created"));
    // The source dataset is carried over from the estimate when it has one; an output without it
    // is still valid.
    QVariant source;
    if (VELT_GetDatasetAttribute(in.estimateDatasetId, QStringLiteral("Source dataset"), source) && source.isValid())
        VELT_SetDatasetAttribute(output, QStringLiteral("Source dataset"), source);

    VELT_Progress progress(Title, Generating, "Cancel");
    // The estimate and variance don't change between realizations, so they are loaded before the
    // loop: 3 intervals and 100 realizations take 6 reads of them instead of 600. The price is
    // that all intervals stay in memory during the run.
    QVector<IntervalInputs> inputs;
    inputs.reserve(intervals.size());
    for (const Interval& interval : intervals) {
        IntervalInputs one;
        one.interval = interval;
        // Inputs are read at this one time, while the results are stored for the whole interval.
        one.time = AnalysisTime(interval);
        one.estimate = VELT_ConstDataContainer(in.estimateDatasetId, one.time, 0, false);
        one.variance = VELT_ConstDataContainer(in.varianceDatasetId, one.time, 0, false);
        inputs.append(one);
    }
    const VELT_DataContainer::DataType type = ResultStore::DecimalType(geography);
    bool someValue = false;
    for (int r = 0; r < realizations; ++r) {
        for (const IntervalInputs& one : inputs) {
            const VELT_ConstDataContainer p(in.probabilityFieldId, one.time, r, false);
            VELT_DataContainer values = RealizationValues(one, p, type);
            // One valid object in any interval of any realization is enough to keep the output.
            someValue = someValue || values.validCount() > 0;
            VELT_AddDataValues(output, r, one.interval, values, true, true);
        }
        // The product is taken in 64 bits, since r * 100 would overflow an int above about 21
        // million realizations. With 200 realizations, r = 50 shows 25 and the last one 99. A
        // false return means the user canceled, and the output is dropped with the list.
        if (!VELT_Progress::UpdateProgress(int(qint64(r) * 100 / realizations), Generating)) {
            VELT_AddToLog(QStringLiteral("P field method canceled"));
            return false;
        }
    }
    if (!someValue)
        return Refuse(QStringLiteral("No valid data"),
                      QStringLiteral("P field simulation completed but could not create any valid (non-empty) "
                                     "datasets"));
    VELT_SetLongDescription(output, PFieldDescription(in, geography));
    // The report is optional. It gets the id only here, so it never names an output that was
    // dropped.
    if (report)
        report->datasetIds.append(output);
    // Has to stay after the last return that fails: from here on the list leaves the output in
    // place.
    list.keep = true;
    return true;
}
