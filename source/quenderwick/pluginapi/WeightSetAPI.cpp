/*
 * Exposes weight sets to callers that hold only integer ids, so no geography or set pointer has to
 * be kept between id-based calls. A set id carries the id of its geography, which lets a lookup go
 * from id to geography to set. The create functions check the geography and the weighting first,
 * then build the set and pass it to Add, which returns its id; -1 means nothing was created.
 * Functions that take a WeightsAtT skip the lookup and work on the set named in the handle, so a
 * caller reading many rows gets the handle once and reuses it.
 */
#include "WeightSetAPI.h"

#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "Kestrels.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "TimeStamp.h"
#include "OwnedText.h"

namespace {
MGeoData* Geography(int geographyId) { return InstalledGeography(geographyId); }

// The geography id sits above the low 16 bits of a set id. For example, set id 196613 is 3 * 65536
// + 5, so the shift gives geography 3.
int GeographyOfSet(int setId) { return setId >> 16; }

// Null when the geography is not found, so callers must test the result before using it.
AdjacencySet* WeightSet(int setId)
{
    MGeoData* geography = Geography(GeographyOfSet(setId));
    return geography ? geography->GetSpatialWeightSet(setId) : nullptr;
}

// Null unless the id names a vector geography whose store holds objects of the kind.
MVectorData* VectorGeography(int geographyId, GeoTypes kind)
{
    // dynamic_cast passes a null geography through as null, so an unknown id and a geography of
    // another class both end in the same test below.
    auto* vector = dynamic_cast<MVectorData*>(Geography(geographyId));
    return vector && vector->GetKestrels() && vector->GetKestrels()->GetGeographyType() == kind ? vector : nullptr;
}

MRasterData* RasterGeography(int geographyId) { return dynamic_cast<MRasterData*>(Geography(geographyId)); }

// The weightings accepted for nearest neighbour, range and adjacent pixel sets. The border length
// weightings are refused here; only polygon sets take those.
bool DistanceWeighting(spatialWeightType weighting)
{
    return weighting == ConstantWeights || weighting == StandardizedWeights || weighting == InverseDistanceRankWeights
           || weighting == InverseDistanceWeights;
}

// The geography takes the set over and announces it.
int Add(MGeoData* geography, AdjacencySet* set, const QString& description)
{
    // The description is attached before the geography receives the set, so it is already in place
    // when the set is announced.
    set->AddInformation(OwnedText(description));
    // The id is read while the set still belongs to this function. After the hand-over the
    // geography owns it, and the pointer is not used again.
    const int id = set->GetId();
    geography->AddSpatialWeightSet(set);
    return id;
}
} // namespace

int VELT_CreateNearestNeighborWeightSet(int geographyId, const QString& name, const QString& description,
                                        int neighbourCount, spatialWeightType weighting, bool includeEgo, double a,
                                        double p)
{
    MVectorData* points = VectorGeography(geographyId, GeoPoints);
    // Both checks come before the set is allocated, so a refused request leaves nothing to free
    // and the geography is unchanged.
    if (!points || !DistanceWeighting(weighting))
        return -1;
    return Add(points, new AdjacencySet(OwnedText(name), points, neighbourCount, weighting, includeEgo, a, p),
               description);
}

// Accepts point geographies and rasters. Points are tried first, then the raster cast; a geography
// that is neither, such as one of polygons, ends at -1.
int VELT_CreateRangeWeightSet(int geographyId, const QString& name, const QString& description, double distance,
                              spatialWeightType weighting, bool includeEgo, double a, double p)
{
    if (!DistanceWeighting(weighting))
        return -1;
    if (MVectorData* points = VectorGeography(geographyId, GeoPoints)) {
        // The cast makes the geography argument an MGeoData*, so overload resolution cannot choose
        // a constructor that asks for an MVectorData*. Removing it may silently select a different
        // kind of set.
        auto* set =
            new AdjacencySet(OwnedText(name), static_cast<MGeoData*>(points), distance, weighting, includeEgo, a, p);
        return Add(points, set, description);
    }
    if (MRasterData* raster = RasterGeography(geographyId))
        return Add(raster, new AdjacencySet(OwnedText(name), raster, distance, weighting, includeEgo, a, p),
                   description);
    return -1;
}

int VELT_CreatePolygonWeightSet(int geographyId, const QString& name, const QString& description, int ringCount,
                                bool queen, spatialWeightType weighting, bool includeEgo, double, double)
{
    // Polygon rows carry border lengths, not distances, so no distance-based weighting can be
    // computed for them.
    const bool usable = weighting == ConstantWeights || weighting == StandardizedWeights
                        || weighting == BorderLengthWeights || weighting == StandardizedBorderLengthWeights;
    MVectorData* polygons = VectorGeography(geographyId, GeoPolygons);
    if (!polygons || !usable)
        return -1;
    return Add(polygons, new AdjacencySet(OwnedText(name), polygons, ringCount, queen, weighting, includeEgo),
               description);
}

// Only the rook and queen methods are accepted. Any other neighborMethodType value gives -1, even
// when the geography is a raster and the weighting is allowed.
int VELT_CreateAdjacentPixelWeightSet(int geographyId, const QString& name, const QString& description,
                                      neighborMethodType method, spatialWeightType weighting, bool includeEgo, double a,
                                      double p)
{
    MRasterData* raster = RasterGeography(geographyId);
    if (!raster || (method != RookPixels && method != QueenPixels) || !DistanceWeighting(weighting))
        return -1;
    return Add(raster, new AdjacencySet(OwnedText(name), raster, method, weighting, includeEgo, a, p), description);
}

bool VELT_IsCustomWeightSet(int setId)
{
    const AdjacencySet* set = WeightSet(setId);
    return set && set->IsCustom();
}

// Takes any kind of geography, unlike the other create functions, and has no weighting to check.
// Rows are supplied afterwards through the two functions that add to a cluster set.
int VELT_CreateClusterSet(int geographyId, const QString& name, const QString& description)
{
    MGeoData* geography = Geography(geographyId);
    if (!geography)
        return -1;
    return Add(geography, new AdjacencySet(OwnedText(name), geography, true, false), description);
}

// Removal goes through the geography because it owns the set. An id whose geography is not found
// gives false.
bool VELT_RemoveClusterSet(int setId)
{
    MGeoData* geography = Geography(GeographyOfSet(setId));
    return geography && geography->RemoveSpatialWeightSet(setId);
}

bool VELT_AddToClusterSet(int setId, int centreIndex, const Interval& interval, const QVector<neighborDatum>& members)
{
    AdjacencySet* set = WeightSet(setId);
    // Rows may be added by hand only to cluster sets. The null test must stay first, since an
    // unknown id gives a null set.
    if (!set || !set->IsClusterSet())
        return false;
    return set->AddToSpatialWeights(centreIndex, members, TimeStamp(interval), true);
}

// Takes a batch of centres with their member lists and passes it on in one call, under the same
// guard as the single-row function. One interval applies to the whole batch.
bool VELT_AddRowsToClusterSet(int setId, const Interval& interval, const QVector<int>& centreIndexes,
                              const QVector<QVector<neighborDatum>>& members)
{
    AdjacencySet* set = WeightSet(setId);
    if (!set || !set->IsClusterSet())
        return false;
    return set->AddRowsToSpatialWeights(centreIndexes, members, TimeStamp(interval), true);
}

// Returns false when no controller is installed. Neither the map id nor the set id is looked up
// here; both go to the controller together with the geography id taken from the set id.
bool VELT_ShowClusterSetInLayer(int mapId, int setId)
{
    ControllerBase* controller = InstalledController();
    return controller && controller->ShowSpatialWeightsInMap(mapId, GeographyOfSet(setId), setId);
}

bool VELT_PrecalculateSpatialWeights(int setId, qint64 time, bool showProgress)
{
    AdjacencySet* set = WeightSet(setId);
    if (!set)
        return false;
    // The short circuit matters: when weights for this time already exist, the calculation and its
    // progress display are skipped and the answer is true.
    return set->HasPrecalculatedSpatialWeights(time) || set->PrecalculateSpatialWeights(time, showProgress);
}

bool VELT_GetSpatialWeights(int setId, unsigned objectIndex, qint64 time, QVector<neighborDatum>& row,
                            const VELT_MissingData& missing)
{
    AdjacencySet* set = WeightSet(setId);
    return set && set->GetSpatialWeights(objectIndex, time, row, missing, true);
}

// An unknown set id yields a default WeightsAtT instead of an error, so the functions below test
// the handle before using it.
WeightsAtT VELT_GetSpatialWeightsHandle(int setId, qint64 time, bool showProgress)
{
    AdjacencySet* set = WeightSet(setId);
    return set ? set->GetSpatialWeightsHandle(time, showProgress) : WeightsAtT();
}

// When either pointer in the handle is null the result is false and size is left as it was, so the
// caller must check the result before reading size.
bool VELT_GetSpatialWeightsSize(WeightsAtT handle, int& size)
{
    return handle.set && handle.weights && handle.set->GetSpatialWeightSetSize(handle, size);
}

// Does the same job as the overload taking a set id, but the time is already fixed by the handle
// and no id lookup is made.
bool VELT_GetSpatialWeights(WeightsAtT handle, unsigned objectIndex, QVector<neighborDatum>& row,
                            const VELT_MissingData& missing)
{
    return handle.set && handle.weights && handle.set->GetSpatialWeights(handle, objectIndex, row, missing);
}

bool VELT_GetSpatialWeightRows(WeightsAtT handle, unsigned first, unsigned count, QVector<QVector<neighborDatum>>& rows,
                               const VELT_MissingData& missing)
{
    return handle.set && handle.set->GetSpatialWeightRows(handle, first, count, rows, missing);
}
