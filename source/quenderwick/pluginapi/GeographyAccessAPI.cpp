/*
 * Lets callers list, inspect and remove installed geographies by integer id. Queries about one
 * object narrow the id to a vector geography with a store, then to the object's chain, and read
 * observations from there. Ranges taken from the store leave as Interval values. No state is kept
 * here, so a call sees whatever is installed at that moment, and a failed lookup ends in an empty,
 * zero, null or false answer.
 */
#include "GeographyAccessAPI.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "KRObjectChain.h"
#include "Kestrels.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "TimeStamp.h"
#include "velt_error.h"

#include <cmath>

namespace {
MGeoData* Geography(int geographyId) { return InstalledGeography(geographyId); }

// Null unless the id names a vector geography with a geometry store.
const MVectorData* VectorGeography(int geographyId)
{
    const auto* vector = dynamic_cast<const MVectorData*>(Geography(geographyId));
    return vector && vector->GetKestrels() ? vector : nullptr;
}

// The flags come from the bracket code as it stands: a range whose ends are equal keeps the code
// the geometry library gave it.
Interval IntervalOf(const timeRange& range)
{
    Interval interval;
    interval.startTime = TimeStamp::TimeFromDouble(range.tmin);
    interval.endTime = TimeStamp::TimeFromDouble(range.tmax);
    // The high four bits of closedEnds flag the start and the low four flag the end: 0xF0 gives an
    // inclusive start and an exclusive end, 0xFF includes both.
    interval.inclusiveStart = (range.closedEnds & 0xF0) != 0;
    interval.inclusiveEnd = (range.closedEnds & 0x0F) != 0;
    return interval;
}

// The object's chain; null for an index outside the objects. An index inside them whose chain
// the store lacks breaks the geography's own tables.
const KRObjectChain* ObjectChain(const MVectorData& vector, unsigned objectIndex)
{
    const int chainId = vector.GetKestreletId(objectIndex);
    if (chainId < 0)
        return nullptr;
    const KRObjectChain* chain = vector.GetKestrels()->GetChainById(chainId);
    VELT_ASSERT_MSG(chain, "Invalid object chain");
    return chain;
}
} // namespace

// The pointer is converted from MGeoData*, so a caller must cast it back to MGeoData* before going
// on to a derived type.
void* VELT_GetGeography(int geographyId) { return Geography(geographyId); }

QVector<int> VELT_GetGeographyIds()
{
    ControllerBase* controller = InstalledController();
    // QMap keys come in ascending order.
    return controller ? controller->GetGeoData().keys().toVector() : QVector<int>();
}

GeoProps VELT_GetGeographyProperties(int geographyId)
{
    const MGeoData* geography = Geography(geographyId);
    return geography ? geography->GetProperties() : GeoProps();
}

bool VELT_RemoveGeography(int geographyId)
{
    if (!Geography(geographyId))
        return false;
    InstalledController()->RemoveGeography(geographyId);
    return true;
}

unsigned VELT_GetObjectCount(int geographyId, qint64 time)
{
    const MGeoData* geography = Geography(geographyId);
    if (!geography)
        return 0;
    // A vector geography counts only the observations at the given time, and gives zero without a
    // store; other kinds ignore the time and report their own count.
    if (const auto* vector = dynamic_cast<const MVectorData*>(geography))
        return vector->GetKestrels() ? unsigned(vector->GetKestrels()->GetObservationsAtTime(time).size()) : 0;
    return geography->GetObjectCount();
}

bool VELT_ObjectExistsAtTime(int geographyId, unsigned objectIndex, qint64 time)
{
    const MVectorData* vector = VectorGeography(geographyId);
    const KRObjectChain* chain = vector ? ObjectChain(*vector, objectIndex) : nullptr;
    if (!chain)
        return false;
    const timeRange range = chain->GetObservation(time).first;
    // The order of the ends carries the answer: an inverted range means nothing was observed,
    // while an instant, say 5 to 5, still counts as existing.
    return range.tmax >= range.tmin;
}

bool VELT_GetObservationTimes(int geographyId, unsigned objectIndex, QVector<Interval>& intervals)
{
    const MVectorData* vector = VectorGeography(geographyId);
    const KRObjectChain* chain = vector ? ObjectChain(*vector, objectIndex) : nullptr;
    if (!chain)
        return false;
    const KRObjectChain::ObservationList observations = chain->GetObservations();
    // Resizing drops whatever the caller's vector held beyond the new size, and the loop
    // overwrites the rest; a chain without observations leaves it empty and still returns true.
    intervals.resize(observations.size());
    for (int i = 0; i < observations.size(); ++i)
        intervals[i] = IntervalOf(observations[i].first);
    return true;
}

bool VELT_GetStaticObjectInterval(int geographyId, qint64 time, Interval& interval)
{
    const MVectorData* vector = VectorGeography(geographyId);
    if (!vector)
        return false;
    timeRange range;
    const bool observed = vector->GetKestrels()->GetCommonStaticTimeStamp(time, range);
    // The interval is written whether or not anything was observed, so the return value alone
    // tells if it holds an answer.
    interval = IntervalOf(range);
    return observed;
}

bool VELT_GetAllObjectTimes(int geographyId, QVector<Interval>& intervals)
{
    const MGeoData* geography = Geography(geographyId);
    if (!geography)
        return false;
    if (const auto* vector = dynamic_cast<const MVectorData*>(geography)) {
        const QList<TimeStamp> stamps = vector->GetMergedObjectTimes();
        intervals.resize(stamps.size());
        for (int i = 0; i < stamps.size(); ++i)
            intervals[i] = stamps[i].toInterval();
        return true;
    }
    if (!dynamic_cast<const MRasterData*>(geography))
        return false;
    intervals.append(geography->GetTimeBounds().toInterval());
    return true;
}
