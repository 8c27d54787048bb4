#pragma once
// A time point or interval of the data model, with the algebra on lists of stamps that the
// datasets, geographies and the plug-in interface use to find common times.

#include "quenderwick_export.h"

#include "Interval.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class QDataStream;
struct timeRange;

struct QUENDERWICK_EXPORT TimeStamp
{
    qint64 startTime;
    qint64 endTime;
    bool inclusiveStart;
    bool inclusiveEnd;

    // The empty stamp: largest start, smallest end; the neutral element of operator+.
    static const TimeStamp Invalid;

    TimeStamp();
    explicit TimeStamp(const Interval& interval);
    explicit TimeStamp(const timeRange& range);
    TimeStamp(qint64 start, qint64 end, bool startIncluded, bool endIncluded);
    // The instant [time, time].
    explicit TimeStamp(qint64 time);

    // A time given as a number, truncated toward zero; beyond the 64-bit times it is held at the
    // limits and NaN gives 0, where a plain conversion would be undefined.
    static qint64 TimeFromDouble(double t);

    // Holds at least one integer time.
    bool isValid() const;
    bool contains(qint64 time) const;
    bool overlaps(const TimeStamp& other) const;
    // This stamp lies wholly before the other; overlapping stamps are neither less nor greater.
    bool operator<(const TimeStamp& other) const;
    bool operator==(const TimeStamp& other) const;
    bool operator!=(const TimeStamp& other) const;
    // The covering span of both stamps.
    TimeStamp operator+(const TimeStamp& other) const;
    TimeStamp operator+=(const TimeStamp& other);
    // Not normalised: disjoint stamps give start > end; callers test overlaps first.
    TimeStamp intersect(const TimeStamp& other) const;
    // A time inside the stamp: the included start, else the included end, else the midpoint.
    qint64 timeInInterval() const;
    // "[start, end)" with both times in the given time format and Qt date and time formats.
    QString toString(int format, const char* dateFormat, const char* timeFormat) const;

    Interval toInterval() const;

    // Lists of non-overlapping stamps; results are in time order.
    static QList<TimeStamp> TimeStampIntersection(const QList<TimeStamp>& a, const QList<TimeStamp>& b);
    static QList<TimeStamp> TimeStampUnion(const QList<TimeStamp>& a, const QList<TimeStamp>& b);
    // The times of a not covered by b.
    static QList<TimeStamp> TimeStampDifference(const QList<TimeStamp>& a, const QList<TimeStamp>& b);
    // Splits stamps that may overlap into their common pieces, which cover the same integer times.
    static QList<TimeStamp> MergeTimeStamps(const QList<TimeStamp>& a, const QList<TimeStamp>& b);
    static QList<TimeStamp> MergeTimeStamps(const QList<QList<TimeStamp>>& lists);
};

QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const TimeStamp& stamp);
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, TimeStamp& stamp);
