/*
 * Keeps a time-ordered list of observations, each pairing a time range with a record id, and finds
 * the record for a moment or a range by binary search. The searches use the ordering of timeRange
 * as "entirely before", so two ranges match when neither is before the other. This needs a list
 * that is sorted and free of overlaps: the constructor asserts it, and Insert relies on its caller
 * for it. Shapes are not held here; the type and bounds queries load each record from the tree by
 * its id.
 */
#include "KRObjectChain.h"

#include "HilbertTree.h"
#include "HilbertTreeRecordLoader.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "velt_error.h"

#include <algorithm>

namespace {
timeRange Instant(qint64 t) { return timeRange(double(t), double(t), true, true); }
} // namespace

KRObjectChain::KRObjectChain(int id) : mId(id) {}

KRObjectChain::KRObjectChain(const ObservationList& observations, int id) : mId(id), mObservations(observations)
{
    // After the sort each range must lie strictly before the next, so duplicate or overlapping
    // ranges trip the assertion.
    std::stable_sort(mObservations.begin(), mObservations.end(), &pairCompare);
    // clang-format off
    for (int i = 0; i + 1 < mObservations.size(); ++i)
        VELT_ASSERT(mObservations[i].first < mObservations[i+1].first);
    // clang-format on
}

bool KRObjectChain::pairCompare(const Observation& a, const Observation& b) { return a.first < b.first; }

// A record id of -1 tells the caller that nothing was found.
KRObjectChain::Observation KRObjectChain::NoObservation() { return Observation(timeRange(), -1); }

qint64 KRObjectChain::GetStartTime() const
{
    return mObservations.isEmpty() ? -1 : qint64(mObservations.front().first.tmin);
}

qint64 KRObjectChain::GetEndTime() const
{
    return mObservations.isEmpty() ? -1 : qint64(mObservations.back().first.tmax);
}

// The first observation not entirely before r.
KRObjectChain::ObservationList::const_iterator KRObjectChain::LowerBound(const timeRange& r) const
{
    return std::lower_bound(mObservations.cbegin(), mObservations.cend(), r,
                            [](const Observation& o, const timeRange& q) { return o.first < q; });
}

// The first observation entirely after r.
KRObjectChain::ObservationList::const_iterator KRObjectChain::UpperBound(const timeRange& r) const
{
    return std::upper_bound(mObservations.cbegin(), mObservations.cend(), r,
                            [](const timeRange& q, const Observation& o) { return q < o.first; });
}

KRObjectChain::Observation KRObjectChain::GetObservation(const timeRange& r) const
{
    const auto it = LowerBound(r);
    // The search only rules out ranges before r, so the one found may still lie wholly after it.
    // With 0-10 and 20-30 stored, 12-15 lands on 20-30 and is rejected, while 5-25 matches both
    // and returns the earlier one.
    if (it != mObservations.cend() && !(r < it->first))
        return *it;
    return NoObservation();
}

KRObjectChain::Observation KRObjectChain::GetObservation(qint64 t) const { return GetObservation(Instant(t)); }

bool KRObjectChain::OverlapsTimeRange(const timeRange& r) const
{
    const auto it = LowerBound(r);
    return it != mObservations.cend() && !(r < it->first);
}

timeRange KRObjectChain::GetContainingTimeRange(qint64 t) const
{
    const timeRange instant = Instant(t);
    const auto it = LowerBound(instant);
    if (it != mObservations.cend() && !(instant < it->first))
        return it->first;
    // In a gap: it is the first observation after t, the one before it the last before t.
    timeRange gap = timeRange::Unbounded();
    bool startIncluded = false;
    bool endIncluded = false;
    // An end of the gap is included just when the neighbouring observation leaves it out, so gap
    // and neighbour never share a moment. A missing neighbour leaves that side unbounded.
    if (it != mObservations.cbegin()) {
        const timeRange& before = std::prev(it)->first;
        gap.tmin = before.tmax;
        startIncluded = !before.EndIncluded();
    }
    if (it != mObservations.cend()) {
        gap.tmax = it->first.tmin;
        endIncluded = !it->first.StartIncluded();
    }
    gap.closedEnds = static_cast<unsigned char>((startIncluded ? 0xF0 : 0) + (endIncluded ? 0x0F : 0));
    return gap;
}

GeoTypes KRObjectChain::GetChainType(const HilbertTree& tree) const
{
    GeoTypes kind = GeoNone;
    for (const Observation& o : mObservations) {
        // The loader lives for one pass of the loop, and the object taken from it is used only
        // within that pass.
        HilbertTreeRecordLoader loan(&tree, o.second);
        const TreeObject* object = loan.GetTreeObject();
        GeoTypes next = GeoNone;
        if (dynamic_cast<const KRPoint*>(object))
            next = GeoPoints;
        else if (dynamic_cast<const KRPolygon*>(object))
            next = GeoPolygons;
        else if (dynamic_cast<const KRLine*>(object))
            next = GeoLines;
        kind = MergeGeoTypes(kind, next);
    }
    return kind;
}

RectInT KRObjectChain::GetBoundingRegion(const HilbertTree& tree) const
{
    RectInT region;
    for (const Observation& o : mObservations) {
        HilbertTreeRecordLoader loan(&tree, o.second);
        region.ExpandToInclude(loan.Record()->GetObjectBounds());
    }
    return region;
}

KRObjectChain::ObservationList::iterator KRObjectChain::FindObservation(const timeRange& r)
{
    // The position is carried as an index because begin() on a shared Qt list may detach it, and a
    // const iterator taken earlier would then point into the old data.
    const int at = int(LowerBound(r) - mObservations.cbegin());
    if (at < mObservations.size() && !(r < mObservations[at].first))
        return mObservations.begin() + at;
    return mObservations.end();
}

void KRObjectChain::Insert(const timeRange& r, int recordId)
{
    const int at = int(LowerBound(r) - mObservations.cbegin());
    mObservations.insert(at, Observation(r, recordId));
}

void KRObjectChain::Remove(ObservationList::iterator position)
{
    if (position != mObservations.end())
        mObservations.erase(position);
}

void KRObjectChain::Remove(const timeRange& r)
{
    // Each observation that overlaps r goes as a whole; none is trimmed. With 0-10, 20-30 and
    // 40-50 stored, removing 5-25 gives from 0 and to 2, which leaves 40-50.
    const int from = int(LowerBound(r) - mObservations.cbegin());
    const int to = int(UpperBound(r) - mObservations.cbegin());
    if (to > from)
        mObservations.remove(from, to - from);
}
