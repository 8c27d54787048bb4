#pragma once
// The neighbours of every case at every analysis interval, found once by sweeps through time over
// point trees of the persons present, ranges of intervals on several threads, each range starting
// from the persons present at its first interval. A relabelling of the persons moves labels and
// exposure periods, never locations or presence, so every randomization reuses these neighbours.
// Runs of intervals in which a case keeps the same neighbours share one entry.

#include "ResidentialHistory.h"

#include <functional>

struct NeighbourRule
{
    // k nearest (ties at the k-th distance share the places left) or every person in range.
    bool kNearest = true;
    int k = 5;
    double range = 0.0;
};

class NeighbourTable
{
public:
    // One stretch of consecutive intervals [first, last] with the same neighbours.
    struct Run
    {
        int first;
        int last;
        int offset;
        // Neighbours of weight 1 come first, then those of the tie at the k-th distance, which
        // weigh share each.
        int fullCount;
        int tieCount;
        double share;
    };

    // Progress hears the interval index and the count; false from it cancels.
    using Progress = std::function<bool(int, int)>;

    // The centre of one neighbourhood at one interval: its row, its location and the person left
    // out of its neighbours (-1 for none).
    struct Focal
    {
        int row;
        QPointF location;
        int excluded;
    };
    // The focals at an interval's time point, given the persons present then. Called from several
    // threads at once: it may only read what it shares.
    using FocalsAt = std::function<void(qint64 t, const QVector<PersonLocation>& present, QVector<Focal>& focals)>;

    // One row per entry of rowIds. False on cancel. Progress is heard on the calling thread.
    bool Build(const QVector<IntervalEvents>& events, const QVector<Interval>& times, const QVector<int>& rowIds,
               const FocalsAt& focalsAt, const NeighbourRule& rule, const Progress& progress);
    // The neighbourhoods of the Q statistics: a row per case (in person order) for every present case
    // inside its own exposure period, itself left out. Periods are read only with exposure.
    bool Build(const QVector<IntervalEvents>& events, const QVector<Interval>& times, int personCount,
               const QVector<char>& isCase, bool exposure, const QVector<Interval>& periods, const NeighbourRule& rule,
               const Progress& progress);

    // The person (a case) or focus object of each row.
    const QVector<int>& Cases() const { return mCases; }
    const QVector<Run>& Runs(int row) const { return mRuns[row]; }
    const int* Neighbours(const Run& run) const { return mNeighbours.constData() + run.offset; }
    int IntervalCount() const { return mIntervalCount; }
    qint64 EntryCount() const { return mNeighbours.size(); }

private:
    QVector<int> mCases;
    QVector<QVector<Run>> mRuns;
    QVector<int> mNeighbours;
    int mIntervalCount = 0;
};
