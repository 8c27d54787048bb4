/*
 * Reads and checks what an exposure statistic needs from the host, and writes its results back.
 * ExposureSetting::Open comes first and fills in the geography and the neighbours' basic fields;
 * EventValues and ReadObjectWeights then read the data and collect the objects to leave out in a
 * missing set. PrecalculateWeights prepares the weight set for the intervals, and StoreRows writes
 * the finished matrices.
 */
#include "ExposureRunSupport.h"

#include "AnalysisIntervals.h"
#include "ClusterRunInputs.h"

#include <cmath>

bool ExposureSetting::Open(int eventsDatasetId, int weightSetId, bool useWeights, const QString& method)
{
    geographyId = VELT_GetGeographyId(eventsDatasetId);
    geography = VELT_GetGeographyProperties(geographyId);
    folder = FolderBelow(eventsDatasetId);
    VELT_GetAllObjectTimes(geographyId, objectTimes);
    // Callers take the first interval without a test of their own, so an empty list has to be
    // refused here.
    if (objectTimes.isEmpty())
        return RefuseValues(QStringLiteral("Method warning"),
                            method + QStringLiteral(": the geography has no object times"));
    neighbours.objectCount = int(geography.objectCount);
    neighbours.weightSetId = weightSetId;
    neighbours.useWeights = useWeights;
    return true;
}

Precalculation PrecalculateWeights(int weightSetId, const QVector<Interval>& intervals, TimeFormat format)
{
    for (int i = 0; i < intervals.size(); ++i) {
        if (VELT_PrecalculateSpatialWeights(weightSetId, AnalysisTime(intervals[i]), false)) {
            // The 64-bit factor keeps the product from overflowing; the first of four intervals
            // reports 12 percent, the last 50.
            if (!VELT_Progress::UpdateProgress(int(50LL * (i + 1) / intervals.size()),
                                               "Calculating object neighbors..."))
                return Precalculation::Canceled;
            continue;
        }
        if (!VELT_IsCustomWeightSet(weightSetId))
            return Precalculation::Failed;
        VELT_AddToLog(QStringLiteral("Warning: Can't calculate new neighbors with custom weight set in the interval "
                                     "%1. Skipping calculations.")
                          .arg(IntervalText(format, intervals[i])));
    }
    return Precalculation::Done;
}

QVector<qint64> EventValues(int datasetId, qint64 time, int objectCount, QSet<int>& missing)
{
    QVector<datum> values;
    QSet<int> absent;
    VELT_GetDataValues(datasetId, 0, time, values, absent);
    QVector<qint64> events(objectCount, 0);
    for (int i = 0; i < objectCount; ++i) {
        // An object past the end of the returned values counts as missing too. Its event stays 0,
        // which looks like a number, so callers have to consult the missing set.
        if (i >= values.size() || absent.contains(i)) {
            missing.insert(i);
            continue;
        }
        if (!WholeNumber(values[i], events[i]))
            missing.insert(i);
    }
    return events;
}

bool WholeNumber(const datum& value, qint64& number)
{
    if (value.type == datum::Integer) {
        number = value.integer;
        return true;
    }
    // 2000.0 passes as 2000 and 2000.5 is refused. The finite test keeps out NaN, and the bound
    // lies below the largest 64-bit integer, so the cast stays defined. On false, number is left
    // as it was.
    if (value.type != datum::Decimal || !std::isfinite(value.decimal) || value.decimal != std::floor(value.decimal)
        || std::fabs(value.decimal) >= 9.0e18)
        return false;
    number = qint64(value.decimal);
    return true;
}

void ReadObjectWeights(ExposureNeighbours& neighbours, int weightsDatasetId, qint64 time)
{
    if (!neighbours.useWeights)
        return;
    QSet<int> missingWeights;
    VELT_GetNumericValues(weightsDatasetId, 0, time, neighbours.weights, missingWeights);
    // The host may return fewer weights than there are objects; the objects past the end join the
    // missing set.
    for (int i = neighbours.weights.size(); i < neighbours.objectCount; ++i)
        missingWeights.insert(i);
    neighbours.missing += missingWeights;
}

QString FolderBelow(int datasetId)
{
    return QStringLiteral("%1/<%2>").arg(VELT_GetDatasetProperties(datasetId).hierarchyPath).arg(datasetId);
}

void StoreRows(int datasetId, const QVector<Interval>& intervals, const QVector<QVector<double>>& rows,
               const QSet<int>& missing)
{
    // A negative id means there is no dataset to write to, and the rows are dropped.
    if (datasetId < 0)
        return;
    for (int i = 0; i < intervals.size() && i < rows.size(); ++i)
        VELT_AddDataValues(datasetId, 0, intervals[i], rows[i], missing, true, true);
}
