/*
 * Collects the facts in one pass over the geographies. The flags found there start false and are
 * only ever raised, so one qualifying geography is enough and the order does not matter. A
 * geography that is neither raster nor vector counts only towards the geographies flag.
 */
#include "shell/RegistryFacts.h"

#include "Kestrels.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MRasterData.h"
#include "MVectorData.h"

namespace {

const QString usageTag = QStringLiteral("Usage");
const QString placeholderUsage = QStringLiteral("Dummy");

bool IsPlaceholder(MGeoData* geography) { return geography->GetMetaData()[usageTag].toString() == placeholderUsage; }

void GatherRaster(MRasterData* raster, RegistryFacts& facts)
{
    MDataSource* source = raster->GetDataSource();
    if (!source)
        return;
    if (!IsPlaceholder(raster) && !source->IsEmpty())
        facts.displayable = true;
    // Placeholders are not left out here: a placeholder raster with one valid image raises
    // rasterData, but neither displayable nor rasterNonImage.
    for (const DataId& id : source->GetDatasetIds()) {
        const MDataset* dataset = source->GetDataset(id);
        if (!dataset || !dataset->IsValid())
            continue;
        facts.rasterData = true;
        if (dataset->GetDataType() != DataTypeCode::RasterImage)
            facts.rasterNonImage = true;
    }
}

void GatherVector(MVectorData* vector, RegistryFacts& facts)
{
    facts.vector = true;
    if (!IsPlaceholder(vector))
        facts.displayable = true;
    if (!vector->IsStatic())
        facts.timeDependent = true;
    const Kestrels* store = vector->GetKestrels();
    // A vector geography without a store yields GeoNone, so it raises neither points nor polygons,
    // though it still counts as a vector.
    const GeoTypes kind = store ? store->GetGeographyType() : GeoNone;
    facts.points = facts.points || kind == GeoPoints;
    facts.polygons = facts.polygons || kind == GeoPolygons;
}

} // namespace

RegistryFacts RegistryFacts::Gather(const QMap<int, MGeoData*>& geographies, int viewCount, bool projectOpen, bool busy)
{
    RegistryFacts facts;
    facts.projectOpen = projectOpen;
    facts.busy = busy;
    facts.views = viewCount >= 1;
    facts.geographies = !geographies.isEmpty();
    for (MGeoData* geography : geographies) {
        if (auto* raster = qobject_cast<MRasterData*>(geography))
            GatherRaster(raster, facts);
        else if (auto* vector = qobject_cast<MVectorData*>(geography))
            GatherVector(vector, facts);
    }
    return facts;
}
