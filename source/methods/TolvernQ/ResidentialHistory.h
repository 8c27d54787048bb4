#pragma once
// The residences of every person (one observation of the person's point with its location), the
// exposure period each person's dates give, and the arrivals and departures of residences in each
// analysis interval that the statistics sweep over.

#include "Interval.h"
#include "VELT_MissingData.h"

#include <QPointF>
#include <QString>
#include <QVector>

#include <stdexcept>

// A failed consistency check of the statistics, with the condition as its text.
class QCheckFailure : public std::logic_error
{
public:
    explicit QCheckFailure(const char* condition) : std::logic_error(condition) {}
};

struct Residence
{
    Interval interval;
    QPointF location;
    // False when the geography gave no location at the residence's time.
    bool located = true;
};

// One person's residences in time order.
using History = QVector<Residence>;

enum class ExposureType { Continuous, Retrospective, ByAge, ByCohort, Unknown };

ExposureType ExposureTypeFromText(const QString& text);

// The settings of the exposure periods; durations and ages already in time units.
struct ExposureSettings
{
    ExposureType type = ExposureType::Continuous;
    qint64 exposure = 0;
    qint64 latency = 0;
    qint64 startAge = 0;
    qint64 endAge = 0;
    qint64 startDate = 0;
    qint64 endDate = 0;
};

// One period per person, empty where the person's candidate period misses the person's residential
// span. For Continuous every period is empty and callers do not use them.
QVector<Interval> ExposurePeriods(const ExposureSettings& settings, const QVector<History>& histories,
                                  const QVector<qint64>& diagnosisDates);

struct PersonLocation
{
    int personId;
    QPointF location;
};

struct IntervalEvents
{
    Interval interval;
    QVector<PersonLocation> arrivals;
    QVector<PersonLocation> departures;
};

// The events of the residences over the analysis intervals (ordered, disjoint). With clipToWindow
// a residence is first cut to the window and left out when it misses it. A residence without a
// location is not placed.
QVector<IntervalEvents> BuildIntervalEvents(const QVector<Interval>& times, const QVector<History>& histories,
                                            const Interval& window, bool clipToWindow);

// Draws, for each negative date, one of the valid dates inside the person's residential span
// (with VELT_GetUniformDeviate); dates with no valid date in the span stay negative.
void ImputeMissingDates(const QVector<History>& histories, QVector<qint64>& dates);
