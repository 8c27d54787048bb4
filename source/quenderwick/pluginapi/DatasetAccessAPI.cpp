/*
 * Answers questions about datasets and spatial weight sets, such as their properties, time
 * intervals and data counts, without changing them. A dataset id carries its geography above its
 * low 16 bits, so a lookup by id derives the geography first, then follows it to the data source
 * and, where needed, to the dataset. A break in that chain gives a default-constructed result, -1,
 * 0 or false. Interval lists replace the content of the caller's vector, but only after the
 * lookups have succeeded.
 */
#include "DatasetAccessAPI.h"

#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"

#include <algorithm>

namespace {
MGeoData* FindGeography(int geographyId) { return InstalledGeography(geographyId); }

MDataSource* FindSource(int datasetId)
{
    MGeoData* geography = FindGeography(VELT_GetGeographyId(datasetId));
    return geography ? geography->GetDataSource() : nullptr;
}

void CopyStamps(const QList<TimeStamp>& stamps, QVector<Interval>& intervals)
{
    intervals.clear();
    intervals.reserve(stamps.size());
    for (const TimeStamp& stamp : stamps)
        intervals.append(stamp.toInterval());
}
} // namespace

// Rounds towards minus infinity: 131077, which is 2 * 65536 + 5, gives geography 2, while -1 gives
// -1 and -65537 gives -2. A negative id therefore never lands on geography 0.
int VELT_GetGeographyId(int datasetId)
{
    // An arithmetic shift whatever the compiler does with negative operands.
    return datasetId >= 0 ? datasetId >> 16 : -1 - ((-1 - datasetId) >> 16);
}

DatasetProps VELT_GetDatasetProperties(int datasetId)
{
    MGeoData* geography = FindGeography(VELT_GetGeographyId(datasetId));
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    const MDataset* dataset = source ? source->GetDataset(datasetId) : nullptr;
    return dataset ? dataset->GetProperties(geography) : DatasetProps();
}

SpatialWeightSetProps VELT_GetSpatialWeightSetProperties(int weightSetId)
{
    const MGeoData* geography = FindGeography(VELT_GetGeographyId(weightSetId));
    const AdjacencySet* set = geography ? geography->GetSpatialWeightSet(weightSetId) : nullptr;
    return set ? set->GetProperties() : SpatialWeightSetProps();
}

int VELT_GetDatasetByName(int geographyId, const QString& name)
{
    MGeoData* geography = FindGeography(geographyId);
    const MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return -1;
    // Sorting makes the answer independent of the order in which the source lists its ids: if two
    // datasets share a display name, the first in sorted order is returned.
    QList<DataId> ids = source->GetDatasetIds();
    std::sort(ids.begin(), ids.end());
    for (const DataId& id : ids)
        if (source->GetDisplayName(id) == name)
            return id;
    return -1;
}

bool VELT_GetAllDatasetTimes(int datasetId, int realization, QVector<Interval>& times)
{
    const MDataSource* source = FindSource(datasetId);
    if (!source)
        return false;
    CopyStamps(source->GetCommonTimeStamps(datasetId, realization), times);
    return true;
}

bool VELT_GetDataIntervals(int datasetId, int objectId, int realization, QVector<Interval>& intervals)
{
    MDataSource* source = FindSource(datasetId);
    if (!source || !source->GetDataset(datasetId))
        return false;
    // Raster stamps are looked up by dataset and realization alone, so objectId matters only in
    // the vector branch below.
    if (auto* raster = dynamic_cast<MRasterDataSource*>(source)) {
        CopyStamps(raster->GetRasterIntervals(datasetId, realization), intervals);
        return true;
    }
    if (auto* vector = dynamic_cast<MVectorDataSource*>(source)) {
        CopyStamps(vector->GetDataIntervals(datasetId, realization, static_cast<unsigned>(objectId)), intervals);
        return true;
    }
    return false;
}

bool VELT_GetTimeSliceDataIntervals(int datasetId, int realization, QVector<Interval>& intervals)
{
    MDataSource* source = FindSource(datasetId);
    if (!source)
        return false;
    if (auto* raster = dynamic_cast<MRasterDataSource*>(source)) {
        if (!raster->GetRasterDataset(datasetId))
            return false;
        CopyStamps(raster->GetRasterIntervals(datasetId, realization), intervals);
        return true;
    }
    auto* vector = dynamic_cast<MVectorDataSource*>(source);
    const MVectorDataset* dataset = vector ? vector->GetVectorDataset(datasetId) : nullptr;
    // Only vector datasets stored as slices have intervals common to all objects; one stored as
    // series is refused.
    if (!dataset || dataset->GetStorageType() != MVectorDataset::TimeSlice)
        return false;
    CopyStamps(vector->GetTimeSliceIntervals(datasetId, realization), intervals);
    return true;
}

unsigned VELT_GetDataCount(int datasetId, qint64 time)
{
    MDataSource* source = FindSource(datasetId);
    // The count is taken for realization 0. A negative count becomes 0 before the cast, as -1
    // would otherwise turn into 4294967295.
    const int count = source ? source->GetDataCount(datasetId, 0, time) : 0;
    return count > 0 ? static_cast<unsigned>(count) : 0u;
}

bool VELT_HasDataAtTime(int datasetId, qint64 time)
{
    const MDataSource* source = FindSource(datasetId);
    return source && source->HasDataAtTime(datasetId, 0, time);
}
