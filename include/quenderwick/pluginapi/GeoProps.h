#pragma once
// What a plug-in learns of one geography; filled by the geography classes.

#include "quenderwick_export.h"

#include "DataId.h"
#include "SpatialWeightTypes.h"
#include "TimeAPI.h"
#include "TimeStamp.h"

#include <QMap>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QVariant>

#include <limits>

struct QUENDERWICK_EXPORT GeoProps
{
    // Kinds of geography in geoType; a vector geography of several kinds is Mixed (all three bits).
    enum { Polygons = 1, Points = 2, Lines = 4, Mixed = 7, Raster = 8 };

    qint32 id = -1;
    QString name;
    QMap<QString, QVariant> metaData;
    qint32 geoType = 0;
    bool isStatic = false;
    TimeFormat timeFormat = DateOnly;
    TimeStamp timeBounds =
        TimeStamp(std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), false, false);
    QRectF bounds = QRectF(0, 0, 0, 0);
    quint32 objectCount = 0;
    qint32 rows = 0;
    qint32 columns = 0;
    double pixelWidth = 0;
    double pixelHeight = 0;
    QSet<DataId> datasetIds;
    QMap<int, SpatialWeightSetProps> weightSets;

    // The rectangle of one cell of a raster geography, cells counted by rows from the top row;
    // the index must be below rows times columns (an empty rectangle without columns).
    QRectF GetCellRect(unsigned int index) const
    {
        if (columns <= 0)
            return QRectF();
        const unsigned int column = index % unsigned(columns);
        const unsigned int row = index / unsigned(columns);
        return QRectF(bounds.x() + column * pixelWidth, bounds.y() + (rows - int(row) - 1) * pixelHeight, pixelWidth,
                      pixelHeight);
    }
};
