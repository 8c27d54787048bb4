/*
 * Picks the first usable interval for the residual map and for the scatter plot, opens the windows
 * and links them in time when both were shown. Data is read at ResultDisplayTime, so residuals,
 * observed and fitted values must be stored under that same time.
 */
#include "ResultDisplay.h"

#include "ColorSchemeInfo.h"
#include "SymbolSchemeInfo.h"

qint64 ResultDisplayTime(const Interval& interval)
{
    // An interval from 100 to 200 is shown at 100 when its start is included, otherwise at 150.
    return interval.inclusiveStart ? interval.startTime : (interval.startTime + interval.endTime) / 2;
}

void DisplayRegressionResults(const GeoProps& geography, const QVector<Interval>& intervals, int residualDatasetId,
                              int observedDatasetId, int fittedDatasetId, bool noScatter)
{
    QList<int> windows;
    qint64 mapTime = 0;
    bool mapFound = false;
    for (const Interval& interval : intervals) {
        const qint64 time = ResultDisplayTime(interval);
        QVector<double> values;
        QSet<int> missing;
        VELT_GetDataValues(residualDatasetId, 0, time, values, missing);
        // An interval counts only if some object has a residual: with 50 objects, 49 missing
        // passes and 50 does not.
        if (!values.isEmpty() && unsigned(missing.size()) < VELT_GetObjectCount(geography.id, time)) {
            mapTime = time;
            mapFound = true;
            break;
        }
    }
    // A geography whose usage is "Dummy" gets no map, but the scatter plot below is still tried.
    if (mapFound && geography.metaData.value(QStringLiteral("Usage")).toString() != QLatin1String("Dummy")) {
        double minimum = 0.0, maximum = 0.0;
        VELT_GetMin(residualDatasetId, 0, mapTime, minimum);
        VELT_GetMax(residualDatasetId, 0, mapTime, maximum);
        ColorSchemeInfo scheme;
        scheme.type = 1;
        scheme.dataIds = { residualDatasetId };
        scheme.colors = { 0xff1b7837u, 0xffffffffu, 0xff762a83u };
        // Values pair with the colours by position, which fixes white at zero however uneven the
        // two extremes are.
        scheme.values = { minimum, 0.0, maximum };
        windows << VELT_DisplayMap(geography.id, mapTime, QStringLiteral("Residuals"), scheme, ColorSchemeInfo(),
                                   SymbolSchemeInfo());
    }
    // This search is separate from the one above and does not look at the missing counts.
    if (!noScatter)
        for (const Interval& interval : intervals) {
            const qint64 time = ResultDisplayTime(interval);
            QVector<datum> observed, fitted;
            QSet<int> missingObserved, missingFitted;
            VELT_GetDataValues(observedDatasetId, 0, time, observed, missingObserved);
            VELT_GetDataValues(fittedDatasetId, 0, time, fitted, missingFitted);
            if (!observed.isEmpty() && !fitted.isEmpty() && VELT_GetObjectCount(geography.id, time) > 0) {
                const QPointF origin(0, 0);
                windows << VELT_DisplayScatterplot(observedDatasetId, fittedDatasetId, time,
                                                   QStringLiteral("Predicted vs actual dependent variable"),
                                                   ColorSchemeInfo(), &origin, nullptr);
                break;
            }
        }
    // Two windows mean that the map was shown, so mapTime holds a found time and not its initial
    // 0.
    if (windows.size() > 1)
        VELT_TimeSyncWindows(windows, mapTime);
}
