#pragma once
// What a GDBTable reads through: GDAL's OpenFileGDB driver. Only the geodatabase layer's sources
// include this header.

#include "GDBTable.h"

#include <QString>
#include <QVector>

#include <gdal.h>
#include <ogr_api.h>

#include <memory>

// Silences GDAL's reports while it lives; the last one is kept for the caller.
class GDALQuiet
{
public:
    GDALQuiet();
    ~GDALQuiet();
    GDALQuiet(const GDALQuiet&) = delete;
    GDALQuiet& operator=(const GDALQuiet&) = delete;
    // GDAL reported a failure since the guard was made.
    static bool Failed();
    static QString LastError();
};

struct GDBTable::Handles
{
    std::shared_ptr<void> dataset; // the GDAL dataset, closed with the last table
    OGRLayerH layer = nullptr;
    OGRFeatureH feature = nullptr;
    QString path;
    QString definition;
    QString geometryType;
    QStringList names;
    QVector<int> types;
    QVector<int> ogrFields; // GDAL's index of each field, -1 for the object id, shape and missing
    bool failed = false;
    QString error;

    ~Handles();
};

// The definition XML of a GDAL layer, empty when it has none.
QString GDBLayerDefinition(GDALDatasetH dataset, OGRLayerH layer);
// The definition's catalog path, or "\" and the layer's name when it names none.
QString GDBCatalogPath(const QString& definition, OGRLayerH layer);
