#pragma once
// Reading a run's input values and storing its per-object results as the values of an output
// dataset for one interval.

#include "PluginAPI.h"

#include <QVector>

class ResultStore
{
public:
    // The decimal container kind of the outputs: 64-bit raster decimals on a raster geography,
    // vector decimals otherwise.
    static VELT_DataContainer::DataType DecimalType(const GeoProps& geography);

    // Nothing is stored for a dataset that was not made (a negative id).
    static bool StoreDecimals(int datasetId, const Interval& interval, const QVector<double>& values,
                              const VELT_MissingData& missing, VELT_DataContainer::DataType type);
    static bool StoreTexts(int datasetId, const Interval& interval, const QVector<QString>& values,
                           const VELT_MissingData& missing);

    // One value per object, 0 where the value is missing.
    static QVector<double> NumericValues(const VELT_ConstDataContainer& values);
    // (value - mean) / sd per object, 0 where the value is missing.
    static QVector<double> ZScores(const VELT_ConstDataContainer& values, double mean, double sd);
};
