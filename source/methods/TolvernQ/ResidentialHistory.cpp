/*
 * Prepares the persons' dates and residences for the statistics: exposure periods, arrival and
 * departure records per interval, and replacements for missing dates. Each function relies on a
 * person's residences being in time order, taking the first and last as the ends of the
 * residential span or searching forward from one to the next. Persons are identified throughout by
 * their index in the histories. Dates drawn by ImputeMissingDates affect Retrospective periods
 * only if they are drawn before ExposurePeriods is called.
 */
#include "ResidentialHistory.h"

#include "IntervalAPI.h"
#include "QTimes.h"
#include "StatisticsAPI.h"

#include <algorithm>

// The match is exact, including case. Any other text gives Unknown, on which ExposurePeriods
// throws as soon as there is a person.
ExposureType ExposureTypeFromText(const QString& text)
{
    if (text == QLatin1String("Continuous"))
        return ExposureType::Continuous;
    if (text == QLatin1String("Retrospective"))
        return ExposureType::Retrospective;
    if (text == QLatin1String("By age"))
        return ExposureType::ByAge;
    if (text == QLatin1String("By cohort"))
        return ExposureType::ByCohort;
    return ExposureType::Unknown;
}

QVector<Interval> ExposurePeriods(const ExposureSettings& settings, const QVector<History>& histories,
                                  const QVector<qint64>& diagnosisDates)
{
    QVector<Interval> periods(histories.size(), QTimes::Empty());
    if (settings.type == ExposureType::Continuous)
        return periods;
    for (int v = 0; v < histories.size(); ++v) {
        Interval candidate;
        switch (settings.type) {
        case ExposureType::Retrospective: {
            // Counted back from the diagnosis: date 1000, latency 100 and exposure 300 give the
            // period 600 to 900.
            const qint64 end = diagnosisDates.value(v, -1) - settings.latency;
            candidate = QTimes::Make(end - settings.exposure, end);
            break;
        }
        case ExposureType::ByAge: candidate = QTimes::Make(settings.startAge, settings.endAge); break;
        case ExposureType::ByCohort: candidate = QTimes::Make(settings.startDate, settings.endDate); break;
        default: throw QCheckFailure("Invalid exposure type");
        }
        const History& residences = histories[v];
        if (residences.isEmpty())
            continue;
        // The span runs from the first start to the last end, so gaps between residences belong to
        // it.
        Interval span = residences.first().interval;
        span.endTime = residences.last().interval.endTime;
        span.inclusiveEnd = residences.last().interval.inclusiveEnd;
        // The candidate is kept whole, not cut to the span.
        if (QTimes::Overlap(candidate, span))
            periods[v] = candidate;
    }
    return periods;
}

namespace {
// The record holding t, searched forward from the cursor; -1 when none does.
int RecordHolding(const QVector<IntervalEvents>& events, int from, qint64 t)
{
    for (int i = std::max(from, 0); i < events.size(); ++i)
        if (QTimes::Contains(events[i].interval, t))
            return i;
    return -1;
}
} // namespace

QVector<IntervalEvents> BuildIntervalEvents(const QVector<Interval>& times, const QVector<History>& histories,
                                            const Interval& window, bool clipToWindow)
{
    QVector<IntervalEvents> events(times.size());
    for (int i = 0; i < times.size(); ++i)
        events[i].interval = times[i];
    if (events.isEmpty())
        return events;
    // These references stay valid in the loop below, which appends to the lists inside the records
    // but never resizes events itself.
    const Interval& first = events.first().interval;
    const Interval& last = events.last().interval;
    Interval span = first;
    span.endTime = last.endTime;
    span.inclusiveEnd = last.inclusiveEnd;
    for (int person = 0; person < histories.size(); ++person) {
        int cursor = 0;
        for (const Residence& residence : histories[person]) {
            Interval r = residence.interval;
            if (clipToWindow) {
                if (!QTimes::Overlap(r, window))
                    continue;
                r = VELT_IntersectIntervals(r, window);
                if (!QTimes::IsValid(r))
                    throw QCheckFailure("currInterval.isValid()");
            }
            if (!residence.located)
                continue;
            // Closing the ends makes both of them times the residence really holds, which can then
            // be looked up: 10 to 20 with an open end becomes 10 to 19, and a successor starting
            // at 20 arrives at its own time. A residence open at both ends from 5 to 6 becomes 6
            // to 5 and is skipped.
            r = QTimes::Closed(r);
            if (!QTimes::IsValid(r) || !QTimes::Overlap(r, span))
                continue;
            int arrival;
            // A residence already under way when the analysis begins arrives in the first record;
            // one that outlasts it departs in the last.
            if (r.startTime < first.startTime || (r.startTime == first.startTime && !first.inclusiveStart))
                arrival = 0;
            else
                arrival = RecordHolding(events, cursor, r.startTime);
            // Reached when the start lies in a gap between intervals, or before the cursor because
            // the residences are out of order.
            if (arrival < 0)
                throw QCheckFailure("eventIndex < times.size()");
            cursor = arrival;
            int departure;
            if (r.endTime > last.endTime || (r.endTime == last.endTime && !last.inclusiveEnd))
                departure = events.size() - 1;
            else
                departure = RecordHolding(events, arrival, r.endTime);
            if (departure < 0)
                throw QCheckFailure("eventIndex < times.size()");
            // The next residence is searched from here, so one person's residences take a single
            // pass over the records. The same record can hold a departure and the next arrival.
            cursor = departure;
            const PersonLocation entry { person, residence.location };
            events[arrival].arrivals.append(entry);
            events[departure].departures.append(entry);
        }
    }
    for (IntervalEvents& record : events) {
        record.arrivals.squeeze();
        record.departures.squeeze();
    }
    return events;
}

void ImputeMissingDates(const QVector<History>& histories, QVector<qint64>& dates)
{
    // The pool is gathered before any draw, so drawn dates never enter it. Duplicates stay, which
    // makes a frequent date more likely to be drawn.
    QVector<qint64> valid;
    for (qint64 d : dates)
        if (d >= 0)
            valid.append(d);
    std::sort(valid.begin(), valid.end());
    for (int p = 0; p < dates.size() && p < histories.size(); ++p) {
        if (dates[p] >= 0 || histories[p].isEmpty())
            continue;
        const qint64 from = histories[p].first().interval.startTime;
        const qint64 to = histories[p].last().interval.endTime;
        // Both ends of the span count as inside, whatever their flags: valid dates 5, 8, 8, 12 and
        // a span of 6 to 10 leave the two 8s.
        const auto f = std::lower_bound(valid.begin(), valid.end(), from);
        const auto l = std::upper_bound(valid.begin(), valid.end(), to);
        if (f >= l)
            continue;
        const int count = int(l - f);
        // The minimum keeps the index in range should the deviate be 1: with 4 dates, 0.6 picks
        // index 2, and 1.0 would give 4 but is held at 3.
        const int pick = std::min(count - 1, int(VELT_GetUniformDeviate() * count));
        dates[p] = *(f + pick);
    }
}
