#include "AnalysisIntervals.h"

QVector<Interval> AnalysisIntervals(int datasetId, int geographyId, qint64 start, qint64 end)
{
    QVector<Interval> dataTimes;
    VELT_GetAllDatasetTimes(datasetId, 0, dataTimes);
    Interval range;
    range.startTime = start;
    range.endTime = end;
    range.inclusiveStart = range.inclusiveEnd = true;
    // An empty list would mean "no restriction" to the intersection: a range without data must
    // leave nothing to analyse, while a geography without object times restricts nothing.
    const QVector<Interval> inRange = VELT_IntervalIntersection(dataTimes, { range }, true);
    if (inRange.isEmpty())
        return inRange;
    QVector<Interval> objectTimes;
    VELT_GetAllObjectTimes(geographyId, objectTimes);
    return VELT_IntervalIntersection(inRange, objectTimes, false);
}

qint64 AnalysisTime(const Interval& interval) { return (interval.startTime + interval.endTime) / 2; }

qint64 DisplayTime(const Interval& interval)
{
    if (interval.inclusiveStart)
        return interval.startTime;
    if (interval.inclusiveEnd)
        return interval.endTime;
    return AnalysisTime(interval);
}

QString IntervalText(TimeFormat format, const Interval& interval)
{
    QString text;
    VELT_GetIntervalString(format, interval, text);
    return text;
}

QString TimeText(TimeFormat format, qint64 time)
{
    QString text;
    VELT_GetTimeString(format, time, text);
    return text;
}
