/*
 * Checks a request step by step and copies it, with the values read from the project, into the
 * input of the map's calculation. The first step that fails returns its reason at once and leaves
 * the input partly filled, so the input may be used only when the returned text is empty. Objects
 * are then placed either by the raster's grid and cell size or by a list of centroids.
 */
#include "variogram/DatasetVariogramMap.h"

#include "GeoProps.h"
#include "pluginapi/DatasetAccessAPI.h"
#include "pluginapi/GeographyAccessAPI.h"
#include "DatasetVariogram.h"

#include <algorithm>

QString DatasetVariogramMap::Prepare(const VariogramMapRequest& request, VariogramMapInput& input)
{
    if (!request.dataset.isValid())
        return QStringLiteral("No dataset is chosen.");
    const GeoProps geography = VELT_GetGeographyProperties(VELT_GetGeographyId(int(request.dataset)));
    const bool raster = geography.geoType == GeoProps::Raster;
    // The product is taken in 64 bits: 50000 by 50000 pixels make 2500000000, more than a 32-bit
    // int holds.
    const qint64 count = raster ? qint64(geography.columns) * geography.rows : qint64(geography.objectCount);
    input.estimator = request.estimator;
    input.columns = request.columns;
    input.rows = request.rows;
    input.binSize = request.binSize;
    input.excluded = request.excluded;
    input.populationDenominator = request.populationDenominator;
    input.skip = request.skip;
    if (EstimatorNeedsSecondDataset(request.estimator) && !request.estimatorDataset.isValid())
        return QStringLiteral("The estimator needs a mean, weight or population dataset.");
    const QString unread =
        DatasetVariogram::ReadWithEstimatorValues(request.dataset, request.estimatorDataset, request.time,
                                                  request.realization, input.values, input.secondValues, input.present);
    if (!unread.isEmpty())
        return unread;
    if (input.values.size() != count)
        return QStringLiteral("The dataset's values do not match the geography's objects.");
    // An empty list of marks ends here too, since none_of is true for it.
    if (std::none_of(input.present.cbegin(), input.present.cend(), [](bool present) { return present; }))
        return QStringLiteral("The dataset has no values at this time.");
    if (raster && !request.useCustomCentroids) {
        input.pixelOffsets = true;
        input.gridColumns = geography.columns;
        input.gridRows = geography.rows;
        // Bounds 600 wide over 300 columns give cells 2 wide.
        input.cellWidth = geography.bounds.width() / geography.columns;
        input.cellHeight = geography.bounds.height() / geography.rows;
        input.searchExtents = request.searchExtents;
    } else {
        // Objects beyond a short list of places have none and pair with nothing.
        input.positions = request.centroids;
    }
    return QString();
}
