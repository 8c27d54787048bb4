/*
 * Moves per-object values between plain vectors and the application's data containers. Storing
 * pairs the vector with its missing record; reading writes 0 for a missing object, so those zeros
 * mean something only together with that record.
 */
#include "ResultStore.h"

VELT_DataContainer::DataType ResultStore::DecimalType(const GeoProps& geography)
{
    return geography.geoType == GeoProps::Raster ? VELT_DataContainer::RasterDouble : VELT_DataContainer::VectorDouble;
}

bool ResultStore::StoreDecimals(int datasetId, const Interval& interval, const QVector<double>& values,
                                const VELT_MissingData& missing, VELT_DataContainer::DataType type)
{
    // The false returned here tells the caller that nothing was stored, without any call to the
    // application.
    if (datasetId < 0)
        return false;
    VELT_DataContainer container(type, values, missing);
    return VELT_AddDataValues(datasetId, 0, interval, container, true, true);
}

bool ResultStore::StoreTexts(int datasetId, const Interval& interval, const QVector<QString>& values,
                             const VELT_MissingData& missing)
{
    if (datasetId < 0)
        return false;
    VELT_DataContainer container(values, missing);
    return VELT_AddDataValues(datasetId, 0, interval, container, true, true);
}

QVector<double> ResultStore::NumericValues(const VELT_ConstDataContainer& values)
{
    QVector<double> numbers(values.count(), 0.0);
    for (int i = 0; i < numbers.size(); ++i)
        if (!values.isMissing(i))
            numbers[i] = values.value(i);
    return numbers;
}

// sd must not be 0, as the division has no check of its own; an interval whose values are all
// equal has to be left out beforehand. With mean 10 and sd 2, a value of 13 gives 1.5.
QVector<double> ResultStore::ZScores(const VELT_ConstDataContainer& values, double mean, double sd)
{
    QVector<double> z(values.count(), 0.0);
    for (int i = 0; i < z.size(); ++i)
        if (!values.isMissing(i))
            z[i] = (values.value(i) - mean) / sd;
    return z;
}
