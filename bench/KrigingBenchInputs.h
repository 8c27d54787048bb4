#pragma once
// What the kriging and simulation benchmarks krige from and to: the scattered points with the
// model nugget 0.1 and spherical 0.9 of range 100, and the centres of a square raster of unit cells
// (rows from the top), and the search of the nearest of those points.

#include "KrigingSettings.h"
#include "ScatteredPoints.h"
#include "SearchSettings.h"

inline KrigingSettings ScatteredPointSources(const ScatteredPoints& f, int krigingType)
{
    KrigingSettings k;
    k.krigingType = krigingType;
    VariogramModelAtT model;
    model.basicModels = { VariogramBasicModel(VariogramBasicModel::Nugget, 0.1, 0, 0, 0),
                          VariogramBasicModel(VariogramBasicModel::Spherical, 0.9, 0, 100, 100) };
    k.model = KrigingModel(model, { 0.0, 0.0 });
    k.srcGeoProps = VELT_GetGeographyProperties(f.geography);
    k.srcPoints = f.points;
    k.srcData = VELT_ConstDataContainer(f.dataset, 50, 0, false);
    k.srcChecker = VELT_MissingValueChecker(k.srcData);
    return k;
}

inline void RasterCellDestinations(KrigingSettings& k, int side)
{
    k.destGeoProps.id = -2;
    k.destGeoProps.geoType = GeoProps::Raster;
    k.destGeoProps.columns = k.destGeoProps.rows = side;
    k.destGeoProps.objectCount = side * side;
    k.destGeoProps.bounds = QRectF(0, 0, side, side);
    for (int cell = 0; cell < side * side; ++cell)
        k.destPoints.append(QPointF(cell % side + 0.5, side - cell / side - 0.5));
    k.destChecker = VELT_MissingValueChecker(side * side);
}

// The `most` nearest points the sources' checker takes, however far; a system needs `least`.
inline SearchSettings NearestPointSearch(const ScatteredPoints& f, const KrigingSettings& k, int most, int least)
{
    SearchSettings search;
    search.pointTreeId = f.tree;
    search.sourcePoints = f.points;
    search.maxObservations = most;
    search.minObservations = least;
    search.radius = 1e9;
    search.sourceChecker = k.srcChecker;
    return search;
}
