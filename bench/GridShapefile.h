#pragma once
// The shapefile of the import benchmarks: a grid of unit squares with an id, a name and a value
// column, written with shapelib; and GDAL's `ogr2ogr -f GPKG` on it, the peer of the benchmarks.

#include "PeerRun.h"

#include <QString>

#include <shapefil.h>

#include <cstdio>
#include <string>

// Writes folder/grid.shp (with .shx and .dbf) of columns x rows squares; its path.
inline std::string WriteGrid(const QString& folder, int columns, int rows)
{
    const std::string path = (folder + QStringLiteral("/grid.shp")).toStdString();
    SHPHandle shp = SHPCreate(path.c_str(), SHPT_POLYGON);
    DBFHandle dbf = DBFCreate((folder + QStringLiteral("/grid.dbf")).toStdString().c_str());
    DBFAddField(dbf, "ID", FTInteger, 10, 0);
    DBFAddField(dbf, "NAME", FTString, 16, 0);
    DBFAddField(dbf, "VALUE", FTDouble, 12, 4);
    int record = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double xs[5] = { double(c), double(c), c + 1.0, c + 1.0, double(c) };
            const double ys[5] = { double(r), r + 1.0, r + 1.0, double(r), double(r) };
            SHPObject* square = SHPCreateSimpleObject(SHPT_POLYGON, 5, xs, ys, nullptr);
            SHPWriteObject(shp, -1, square);
            SHPDestroyObject(square);
            char name[32];
            std::snprintf(name, sizeof name, "cell %d", record);
            DBFWriteIntegerAttribute(dbf, record, 0, record);
            DBFWriteStringAttribute(dbf, record, 1, name);
            DBFWriteDoubleAttribute(dbf, record, 2, record * 0.25);
            ++record;
        }
    SHPClose(shp);
    DBFClose(dbf);
    return path;
}

// `ogr2ogr -f GPKG` converting the shapefile into the folder.
inline PeerRun Ogr2OgrGpkg(const QString& folder, const std::string& shp)
{
    const std::string gpkg = (folder + QStringLiteral("/grid.gpkg")).toStdString();
    return RunPeer("ogr2ogr -f GPKG '" + gpkg + "' '" + shp + "'", folder);
}
