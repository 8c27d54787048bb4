#pragma once
// One geographic object followed through time: its id and the time-sorted observations, each a time
// range and the id of the tree record holding the object's geometry during that range.

#include "kestrelon_export.h"

#include "GeoTypes.h"
#include "RectInT.h"
#include "timeRange.h"

#include <QPair>
#include <QVector>

class HilbertTree;
class VELTBuilder;

class KESTRELON_EXPORT KRObjectChain
{
public:
    typedef QPair<timeRange, int> Observation;
    typedef QVector<Observation> ObservationList;

    explicit KRObjectChain(int id);
    // Sorts the observations; overlapping ones raise velt_error.
    KRObjectChain(const ObservationList& observations, int id);

    int GetId() const { return mId; }
    ObservationList GetObservations() const { return mObservations; }
    // The first start and the last end, truncated toward zero; -1 for an empty chain.
    qint64 GetStartTime() const;
    qint64 GetEndTime() const;
    // The observation holding t, or the one first overlapping r; (empty range, -1) when none does.
    Observation GetObservation(qint64 t) const;
    Observation GetObservation(const timeRange& r) const;
    bool OverlapsTimeRange(const timeRange& r) const;
    // The range around t in which the chain does not change: an observation's range, or the gap.
    timeRange GetContainingTimeRange(qint64 t) const;
    // The kind of the chain's objects, read through the tree.
    GeoTypes GetChainType(const HilbertTree& tree) const;
    RectInT GetBoundingRegion(const HilbertTree& tree) const;

protected:
    // The builder edits the observation list while it merges overlapping ranges.
    friend class VELTBuilder;

    static bool pairCompare(const Observation& a, const Observation& b);

    ObservationList::iterator FindObservation(const timeRange& r);
    // Inserts before the first observation not entirely before r; overlaps are not checked.
    void Insert(const timeRange& r, int recordId);
    void Remove(ObservationList::iterator position);
    // Erases every observation that overlaps r.
    void Remove(const timeRange& r);

private:
    ObservationList::const_iterator LowerBound(const timeRange& r) const;
    ObservationList::const_iterator UpperBound(const timeRange& r) const;
    static Observation NoObservation();

    qint32 mId;
    ObservationList mObservations;
};
