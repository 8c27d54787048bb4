/*
 * Fills a variogram model with default settings scaled to the geography's extent, or to the pixel
 * size for a raster. Fill refuses vector geographies other than points and polygons; MapRows gives
 * the row count that suits the map's fixed number of columns.
 */
#include "AdHocVariogramSettings.h"

#include "Kestrels.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "RectInT.h"
#include "VariogramModel.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int mapColumns = 20;
}

// Not capped: a stored count sizes a map only through the variogram dialog's row field, which
// takes no count beyond the ones it accepts. A ratio no count can hold (no width) gives the largest
// count, and one that is no number (a single point) none.
int AdHocVariogramSettings::MapRows(double width, double height)
{
    // An extent 200 wide and 130 high gives 20 * 130 / 200 = 13 rows.
    const double rows = std::floor(mapColumns * height / width);
    if (!(rows >= 0.0))
        return 0;
    return rows >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : static_cast<int>(rows);
}

bool AdHocVariogramSettings::Fill(VariogramModel& model, const MGeoData& geography, const DataId& dataset,
                                  int estimator, const DataId& secondDataset, int option, bool discretize)
{
    if (const auto* vector = qobject_cast<const MVectorData*>(&geography)) {
        const Kestrels* store = vector->GetKestrels();
        // A geography without a store counts as having no kind and is refused.
        const GeoTypes kind = store ? store->GetGeographyType() : GeoNone;
        if (kind != GeoPoints && kind != GeoPolygons)
            return false;
    }
    const RectInT box = geography.GetBoundingRect();
    const double width = box.xmax - box.xmin;
    const double height = box.ymax - box.ymin;
    const auto* raster = qobject_cast<const MRasterData*>(&geography);
    QRectF pixel;
    if (raster)
        raster->GetPixelBounds(0, 0, pixel);

    // Nothing is written before this point, so a refused geography leaves the model unchanged.
    model.name = QStringLiteral("Ad hoc model");
    model.id = 0;
    model.realization = 0;
    model.timeFormat = geography.GetTheTimeFormat();
    model.datasetId = dataset;
    model.centroidWeightDatasetId = DataId(-1);
    model.estimator = estimator;
    model.estimatorDatasetId = secondDataset;
    model.populationDenominator = option;

    // Half the diagonal, or 100 pixel widths for a raster. An extent of 300 by 400 gives 250, and
    // so 20 lags of 12.5 with a tolerance of 6.25.
    model.cloudMaxDistance = raster ? 100.0 * pixel.width() : std::hypot(width, height) / 2.0;
    model.lagCount = raster ? 100 : 20;
    model.angleCount = 1;
    // Integer division: up to 199999 pixels give 1, which thins nothing, and 250000 give 2, which
    // keeps about every second pixel and every second pair of it.
    model.skipFactor = raster ? std::max(1, int(geography.GetObjectCount() / 100000)) : 1;
    model.lagSize = raster ? pixel.width() : 0.05 * model.cloudMaxDistance;
    model.lagTolerance = model.lagSize / 2.0;
    model.startAngle = 0.0;
    model.angleLag = 0.0;
    model.angleTolerance = 90.0;
    model.drawVarianceLine = true;
    model.showModel = true;
    model.plotSpareFlag = false;

    model.mapXBinCount = mapColumns;
    model.mapYBinCount = MapRows(width, height);
    // A width of 205 gives bins of 10, so the 20 columns span 200 of it.
    model.mapBinSize = width / 20.5;
    model.smoothMap = true;
    model.mapSpareFlag = false;

    model.cloudAngle = 0.0;
    model.cloudTolerance = 90.0;
    model.frequencyRasterResolution = 2;
    model.showFrequencyRaster = true;
    model.cloudSpareFlag = false;

    model.discretizationScheme = discretize ? 2 : 0;
    model.discretizationGeographyId = -1;
    model.discretizationMaxPointCount = 0;
    model.discretizationWeightDatasetId = DataId(-1);
    model.discretizationRandomPointCount = 15;
    model.showRegularizedModelValues = true;
    model.showCentroidModelValues = true;
    return true;
}
