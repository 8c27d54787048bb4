/*
 * Builds a small project in memory that tests hand to parameter widgets. The static helpers fill
 * one record each, and the constructor joins them into a list of geographies, a map of datasets
 * and a map of variogram models that belong to no dataset. Records are held by value, so each one
 * has to be complete before it is copied into its container. Geographies are reached by position
 * from 0 while their ids start at 1, so Wells is geographies[0] but datasets[1]. Each instance has
 * its own data, which a test may alter before passing it on.
 */
#pragma once
// A small project for the data-choosing parameters: a point geography with datasets of every kind
// and weight sets, a polygon, a line and a raster geography, and variogram models.

#include "DatasetProps.h"
#include "GeoProps.h"
#include "VariogramModelProps.h"

#include <QList>
#include <QMap>

// Id packs by OR, so Id(2, 1) is 131073 and the number must stay below 65536, or it spills into
// the geography's bits. Weight sets and datasets are counted separately: Id(1, 1) names both
// "Clusters" and "Arsenic".
struct ProjectFixture
{
    // Packed dataset ids: the geography id in the upper 16 bits.
    static int Id(int geography, int number) { return (geography << 16) | number; }

    static GeoProps Geography(int id, const char* name, int geoType, TimeFormat format)
    {
        GeoProps geography;
        geography.id = id;
        geography.name = QString::fromUtf8(name);
        geography.geoType = geoType;
        geography.timeFormat = format;
        return geography;
    }

    static DatasetProps Dataset(int id, const char* name, int dataType, int realizationKind = 1, bool invalid = false)
    {
        DatasetProps dataset;
        dataset.id = id;
        dataset.name = QString::fromUtf8(name);
        dataset.dataType = dataType;
        dataset.realizationKind = realizationKind;
        dataset.invalid = invalid;
        return dataset;
    }

    static SpatialWeightSetProps WeightSet(int id, const char* name, bool cluster, bool ego)
    {
        SpatialWeightSetProps set;
        set.id = id;
        set.name = QString::fromUtf8(name);
        set.isClusterSet = cluster;
        set.includeEgo = ego;
        return set;
    }

    // Model ids are plain small numbers, not packed ones, and are therefore unique only within the
    // map that holds them.
    static VariogramModelProps Model(int id, const char* name, int estimator, bool power = false)
    {
        VariogramModelProps model;
        model.id = id;
        model.name = QString::fromUtf8(name);
        model.estimator = estimator;
        model.hasPowerModel = power;
        return model;
    }

    ProjectFixture()
    {
        GeoProps wells = Geography(1, "Wells", GeoProps::Points, DateOnly);
        wells.weightSets.insert(Id(1, 1), WeightSet(Id(1, 1), "Clusters", true, false));
        wells.weightSets.insert(Id(1, 2), WeightSet(Id(1, 2), "Five nearest", false, false));
        wells.weightSets.insert(Id(1, 3), WeightSet(Id(1, 3), "Five nearest with ego", false, true));
        wells.weightSets.insert(Id(1, 4), WeightSet(Id(1, 4), "Ten nearest", false, false));
        GeoProps counties = Geography(2, "Counties", GeoProps::Polygons, DateAndTime);
        counties.weightSets.insert(Id(2, 1), WeightSet(Id(2, 1), "Queen", false, false));
        GeoProps roads = Geography(3, "Roads", GeoProps::Lines, DateOnly);
        GeoProps grid = Geography(4, "Grid", GeoProps::Raster, TimeOfDay);
        grid.metaData.insert(QStringLiteral("Usage"), QStringLiteral("Dummy"));
        // Copies the four records; later changes to the local variables would not reach the
        // fixture.
        geographies = { wells, counties, roads, grid };

        DatasetProps arsenic = Dataset(Id(1, 1), "Arsenic", 1);
        arsenic.variogramModels.insert(1, Model(1, "Traditional", 0));
        arsenic.variogramModels.insert(2, Model(2, "Standardized", 1));
        arsenic.variogramModels.insert(3, Model(3, "Poisson", 4));
        arsenic.variogramModels.insert(4, Model(4, "Power", 0, true));
        QMap<int, DatasetProps>& wellData = datasets[1];
        // The braces copy arsenic, so its models have to be inserted above this loop.
        for (const DatasetProps& dataset :
             { arsenic, Dataset(Id(1, 2), "Depth", 2), Dataset(Id(1, 3), "Owner", 4),
               Dataset(Id(1, 4), "Elevation", 256), Dataset(Id(1, 5), "Class", 1024),
               Dataset(Id(1, 6), "Simulations", 1, 2), Dataset(Id(1, 7), "Broken", 1, 1, true) })
            wellData.insert(dataset.id, dataset);
        datasets[2].insert(Id(2, 1), Dataset(Id(2, 1), "Rates", 1));
        datasets[2].insert(Id(2, 2), Dataset(Id(2, 2), "Names", 4));
        // Looking up a missing key inserts an empty map. Roads thus has an entry without datasets,
        // whereas Grid has no entry at all.
        datasets[3];
        // Shares id 2 with the "Standardized" model of Arsenic, so the id alone does not tell the
        // two apart.
        nonConditional.insert(2, Model(2, "Regional", 0));
    }

    QList<GeoProps> geographies;
    QMap<int, QMap<int, DatasetProps>> datasets;
    QMap<int, VariogramModelProps> nonConditional;
};
