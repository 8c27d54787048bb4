#pragma once
// Writes one interval's values of a method's output dataset, a vector dataset or a raster image:
// the raster keeps its missing pixels under a marker no computed value takes.

#include "PluginAPI.h"

#include <QSet>
#include <QVector>

#include <limits>

inline bool WriteDecimalValues(int datasetId, bool raster, const Interval& interval, const QVector<double>& values,
                               const QSet<int>& missing)
{
    if (!raster)
        return VELT_AddDataValues(datasetId, 0, interval, values, missing, true, true);
    const double marker = -std::numeric_limits<double>::max();
    QVector<double> image = values;
    for (int id : missing)
        if (id >= 0 && id < image.size())
            image[id] = marker;
    return VELT_AddRasterValues(datasetId, 0, interval, image, marker, true, true);
}
