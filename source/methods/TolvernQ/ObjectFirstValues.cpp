/*
 * Fills one slot per object by one of two routes: a numeric dataset of time slices is scanned for
 * all objects together, and everything else, non-numeric slices included, is queried object by
 * object.
 */
#include "ObjectFirstValues.h"

#include "DataTypeCode.h"
#include "DatasetAccessAPI.h"
#include "DatasetValuesAPI.h"
#include "TimeStamp.h"
#include "VELT_ConstDataContainer.h"
#include "VectorStorage.h"

QVector<std::optional<datum>> ObjectFirstValues(int datasetId, int objects)
{
    QVector<std::optional<datum>> firsts(objects);
    const DatasetProps props = VELT_GetDatasetProperties(datasetId);
    const bool numeric = props.dataType == DataTypeCode::Decimal || props.dataType == DataTypeCode::Integer;
    if (props.id >= 0 && props.storageType == VectorStorage::TimeSlice && numeric) {
        // Every object has the slices' times; its first value is in the first slice it is not missing from.
        QVector<Interval> slices;
        // A failed read returns the list with every slot still empty.
        if (!VELT_GetDataIntervals(datasetId, 0, 0, slices))
            return firsts;
        for (const Interval& slice : slices) {
            const VELT_ConstDataContainer values(datasetId, TimeStamp(slice).timeInInterval(), 0, false);
            const bool integers = values.isIntegerData();
            // The smaller of the two counts ends the loop, so objects beyond the container's count
            // stay empty.
            for (int i = 0; i < objects && i < values.count(); ++i) {
                // A filled slot is not overwritten: an object missing from the first slice and
                // holding 7, then 9, in the next two keeps 7.
                if (firsts[i] || values.isMissing(i))
                    continue;
                firsts[i] = integers ? datum(values.intvalue(i)) : datum(values.value(i));
            }
        }
        return firsts;
    }
    for (int i = 0; i < objects; ++i) {
        QVector<Interval> intervals;
        QVector<datum> values;
        if (VELT_GetObjectDataValues(datasetId, 0, unsigned(i), intervals, values) && !values.isEmpty())
            firsts[i] = values.first();
    }
    return firsts;
}
