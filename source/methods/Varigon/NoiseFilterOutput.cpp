/*
 * Runs a univariate kriging that leaves its parts as datasets, then adds the mean and the parts of
 * the structures that are not nuggets into one new dataset. FilterNoiseWithModel drives it:
 * FilterComponents::Find recognises the kriged datasets by name, NuggetStructures tells per
 * interval which parts to leave out, and Filtered does the sum. The kriged datasets must exist
 * until the last interval is summed, so their removal is tied to the end of that function.
 */
#include "NoiseFilterOutput.h"

#include "AllDatasetsEmpty.h"
#include "AnalysisIntervals.h"
#include "KrigingGeometry.h"
#include "KrigingIntervalLoop.h"
#include "NewDatasetList.h"
#include "ResultStore.h"
#include "UnivariateKrigingRun.h"
#include "VarigonMethods.h"

#include <QRegularExpression>

namespace {
// Removes every dataset a kriging run reported, on every way out.
class KrigingDatasets
{
public:
    // Runs on each return of the owning function, so a run that failed after reporting some
    // datasets is cleaned up too.
    ~KrigingDatasets()
    {
        if (!report.datasetIds.isEmpty())
            VELT_RemoveDatasets(report.datasetIds);
    }
    MethodReport report;
};

// The constant false lets a caller warn, log and fail in a single return statement.
bool Refuse(const QString& title, const QString& text)
{
    VELT_ShowWarningDialog(title, text);
    VELT_AddToLog(text);
    return false;
}

QString Description(const NoiseFilteringInputs& in, const GeoProps& geography, const VariogramModelProps& model)
{
    QString text = QStringLiteral("Created by noise filtering on %1\n").arg(VELT_GetDateTime());
    text += QStringLiteral("Input parameters:\n");
    text += QStringLiteral(" Dataset = %1:%2\n").arg(geography.name, VELT_GetDatasetProperties(in.datasetId).name);
    text += QStringLiteral(" Number of neighbors = %1\n").arg(in.neighbours);
    text += QStringLiteral(" Start time = %1\n").arg(TimeText(geography.timeFormat, in.startTime));
    text += QStringLiteral(" End time = %1\n").arg(TimeText(geography.timeFormat, in.endTime));
    text += QStringLiteral(" Variogram model = %1\n").arg(model.name);
    return text;
}

// The filtered values of one interval: missing wherever the mean or a summed component is.
VELT_DataContainer Filtered(const FilterComponents& parts, const QVector<bool>& nuggets, qint64 t,
                            VELT_DataContainer::DataType type)
{
    const VELT_ConstDataContainer mean(parts.mean, t, 0, false);
    // Gathers the missing marks of each dataset that enters the sum; a nugget's gaps are not added
    // and so cost no output value.
    VELT_MissingValueChecker checker;
    checker.addDataset(mean);
    QVector<VELT_ConstDataContainer> signal;
    // Keys are structure indices. A component beyond the end of the nugget list has no structure
    // in the model at this time and is left out.
    for (auto it = parts.components.cbegin(); it != parts.components.cend(); ++it)
        if (it.key() < nuggets.size() && !nuggets[it.key()]) {
            signal.append(VELT_ConstDataContainer(it.value(), t, 0, false));
            checker.addDataset(signal.last());
        }
    QVector<double> values(mean.count(), 0.0);
    for (int i = 0; i < values.size(); ++i) {
        // A skipped object keeps the 0.0 it was filled with; the checker handed to the container
        // below tells it from a true zero.
        if (!checker.checkId(i))
            continue;
        // With a mean of 10, a nugget part of 0.7 and other parts of 1.5 and -0.5, the result is
        // 11.
        double sum = mean.value(i);
        for (const VELT_ConstDataContainer& component : signal)
            sum += component.value(i);
        values[i] = sum;
    }
    return VELT_DataContainer(type, values, checker);
}
} // namespace

FilterComponents FilterComponents::Find(const QVector<int>& datasetIds)
{
    // Anchored at both ends, so a name that merely contains this text does not match. The names
    // must stay in step with those the kriging gives its datasets.
    static const QRegularExpression component(QStringLiteral("^Basic model ([0-9]+) estimate$"));
    FilterComponents parts;
    for (int id : datasetIds) {
        const QString name = VELT_GetDatasetProperties(id).name;
        if (name == QLatin1String("Trend component estimate")) {
            parts.mean = id;
            continue;
        }
        const QRegularExpressionMatch match = component.match(name);
        // Names count from 1 and keys from 0: "Basic model 2 estimate" is stored under key 1, the
        // place of its structure in the model.
        if (match.hasMatch())
            parts.components.insert(match.captured(1).toInt() - 1, id);
    }
    return parts;
}

QVector<bool> NuggetStructures(const VariogramModelProps& model, qint64 t)
{
    // The first model time that holds t decides; later ones are not looked at.
    for (auto it = model.models.cbegin(); it != model.models.cend(); ++it)
        if (TimeStampContains(it.key(), t)) {
            QVector<bool> nuggets;
            for (const VariogramBasicModelProps& s : it->structures)
                nuggets.append(s.modelType == 0);
            return nuggets;
        }
    return {};
}

bool FilterNoiseWithModel(const NoiseFilteringInputs& in, const QVector<MethodParameter>& values,
                          const GeoProps& geography, const VariogramModelProps& model, MethodReport* report)
{
    // Declared before the run so that its destructor covers each return below. The run reports
    // into this object and not into the caller's report, which therefore never lists datasets
    // about to be removed.
    KrigingDatasets kriged;
    // The kriging run reports its own failures.
    if (!RunUnivariateKriging(NoiseFilteringArguments(in, geography, model.id), &model, &kriged.report))
        return false;
    const FilterComponents parts = FilterComponents::Find(kriged.report.datasetIds);
    // Components may be absent, in which case the result is the mean alone; the mean may not.
    if (!parts.IsComplete())
        return Refuse(QStringLiteral("Method error"),
                      QStringLiteral("Noise filtering: the kriging gave no mean estimate"));
    // The kriged mean sets the output's intervals, cut to the requested period.
    QVector<Interval> times;
    VELT_GetAllDatasetTimes(parts.mean, 0, times);
    const QVector<Interval> intervals =
        VELT_IntervalIntersection(times, { ClosedInterval(in.startTime, in.endTime) }, true);

    NewDatasetList list;
    const DatasetProps source = VELT_GetDatasetProperties(in.datasetId);
    const int output = list.AddNewOutputDataset(VarigonMethod::NoiseFiltering, values, geography.id,
                                                QStringLiteral("%1 (noise filtered)").arg(source.name), 1, 1,
                                                QStringLiteral("%1/<%2>").arg(source.hierarchyPath).arg(in.datasetId));
    if (output < 0)
        return Refuse(QStringLiteral("Method error"),
                      QStringLiteral("Noise filtering: the filtered dataset couldn't be created"));
    VELT_SetLongDescription(output, Description(in, geography, model));
    VELT_SetDatasetMetaData(output, QStringLiteral("Origin"), QStringLiteral("Noise filtering"));
    const VELT_DataContainer::DataType type = ResultStore::DecimalType(geography);
    for (const Interval& interval : intervals) {
        // The components were kriged with the model in force at the interval's evaluation time.
        const QVector<bool> nuggets = NuggetStructures(model, KrigingIntervalLoop::EvaluationTime(interval));
        // No structures for this time means the parts cannot be told apart, so the interval gets
        // no values.
        if (nuggets.isEmpty())
            continue;
        // Values are read at the display time, while the structures above were chosen at the
        // evaluation time.
        VELT_DataContainer filtered = Filtered(parts, nuggets, DisplayTime(interval), type);
        VELT_AddDataValues(output, 0, interval, filtered, true, true);
    }
    if (AllDatasetsEmpty(list))
        return Refuse(QStringLiteral("No valid data"),
                      QStringLiteral("Noise Filtering completed but could not create any valid (non-empty) datasets"));
    // Set after the last check that can fail, so an output without values is not marked to be
    // kept.
    list.keep = true;
    if (report)
        report->datasetIds.append(output);
    return true;
}
