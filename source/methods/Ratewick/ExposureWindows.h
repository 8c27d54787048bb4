#pragma once
// The exposure model of the Janus and Vesta statistics: every object's event time gives a window
// of length exposure that ends latency before the event; the evaluation intervals that meet an
// object's window are scanned, and over the object's neighbours in a weight set either the time
// their windows overlap its own (Janus) or the count of neighbours whose window is open at the
// interval's reference time (Vesta) is summed. Relabelled runs take the neighbours' windows,
// weights and missing state from a random permutation of the objects.

#include "PluginAPI.h"

#include <QSet>
#include <QVector>

// Windows from event dates written YYYYMMDD; missing objects get [0, 0].
QVector<Interval> GetExposureWindows(const QVector<qint64>& values, const QSet<int>& missing, double exposure,
                                     double latency);
// Windows from event values laid out by the time format: YYYY, YYYYMM or YYYYMMDD for dates,
// HHMMSS for times of day, YYYYMMDDhhmmss for dates and times, the number itself otherwise.
QVector<Interval> GetExposureWindowsByTimeFormat(const QVector<qint64>& values, const QSet<int>& missing,
                                                 double exposure, double latency, TimeFormat format);

// The event time of one value by the time format; -1 for an invalid date or time.
qint64 EventTime(qint64 value, TimeFormat format);

// The neighbours and weights the kernels work with.
struct ExposureNeighbours
{
    int objectCount = 0;
    int weightSetId = -1;
    bool useWeights = false;
    QVector<double> weights;
    QSet<int> missing;
};

// result[interval][object]: the summed overlap durations (time units times both weights).
void AccumulateOverlapDurations(const ExposureNeighbours& neighbours, const QVector<Interval>& intervals,
                                const QVector<Interval>& windows, bool relabel, QVector<QVector<double>>& result);
// result[interval][object]: the summed weights of the neighbours exposed at the reference time.
void AccumulateExposedNeighbors(const ExposureNeighbours& neighbours, const QVector<Interval>& intervals,
                                const QVector<Interval>& windows, bool relabel, QVector<QVector<double>>& result);
