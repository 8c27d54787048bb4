#pragma once
// The lines of a time plot: each object's values along the time axis, one horizontal segment over
// each interval in which an observation holds and, with observations connected, a segment from each
// observation to the next. Times are drawn in plot units: the year of 365 days for the date kinds,
// the second for times of day, the number itself for plain numbers.

#include "TimeAPI.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QVector>

// One observation of an object: the interval it holds over and its value there, NaN when it is
// missing or not a number.
struct TimePlotObservation
{
    qint64 start;
    qint64 end;
    double value;
};

class TimePlotLines
{
public:
    static constexpr double YearsPerSecond = 3.1709791983764586e-8;
    static constexpr double SecondsPerYear = 3.1536e7;

    static bool CountsInYears(TimeFormat format) { return format == DateOnly || format == DateAndTime; }
    static double ToPlot(qint64 time, TimeFormat format);
    // The nearest whole time: a date's seconds come back from years a little below themselves as
    // often as above.
    static qint64 ToTime(double plotX, TimeFormat format);
    // Where an interval's value is read: its midpoint, truncated toward zero.
    static qint64 Midpoint(qint64 start, qint64 end);

    // The segments of one object's observations, in their order, each two points. An instant is
    // drawn one plot unit long, except between others when observations are connected, where only
    // the joins show it; a join is left out where it would not move (within 1e-12). Observations
    // without a finite value leave gaps.
    static QList<QVector<QPointF>> Segments(const QVector<TimePlotObservation>& observations, bool connect,
                                            TimeFormat format);

    // The plot's world rectangle, in plot units: from the first start to one time unit after the
    // last end, and over the value range.
    static QRectF WorldRect(qint64 start, qint64 end, double minimum, double maximum, TimeFormat format);

    // The label of a time axis position.
    static QString Label(double plotX, TimeFormat format, const QString& dateFormat);
};
