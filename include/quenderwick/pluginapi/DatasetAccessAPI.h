#pragma once
// The plug-in functions that find a dataset from its packed id and answer questions about its
// properties, names and times. Every failure is quiet: the function's failure value, no message.

#include "quenderwick_export.h"

#include "DatasetProps.h"
#include "Interval.h"
#include "SpatialWeightTypes.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

// The geography part of a packed dataset id, keeping the sign; no lookup.
QUENDERWICK_EXPORT int VELT_GetGeographyId(int datasetId);
// The default record when the geography or the dataset is unknown.
QUENDERWICK_EXPORT DatasetProps VELT_GetDatasetProperties(int datasetId);
QUENDERWICK_EXPORT SpatialWeightSetProps VELT_GetSpatialWeightSetProperties(int weightSetId);
// The lowest id whose display name equals the name exactly; -1 when none.
QUENDERWICK_EXPORT int VELT_GetDatasetByName(int geographyId, const QString& name);
// False only for an unknown geography; an unknown dataset gives an empty list and true.
QUENDERWICK_EXPORT bool VELT_GetAllDatasetTimes(int datasetId, int realization, QVector<Interval>& times);
// Slice stamps for datasets stored by time slice (the object is ignored), the object's own stamps
// for time series, the observations' stamps for rasters.
QUENDERWICK_EXPORT bool VELT_GetDataIntervals(int datasetId, int objectId, int realization,
                                              QVector<Interval>& intervals);
// False, with the list untouched, for a vector dataset stored by time series.
QUENDERWICK_EXPORT bool VELT_GetTimeSliceDataIntervals(int datasetId, int realization, QVector<Interval>& intervals);
// Realization 0.
QUENDERWICK_EXPORT unsigned VELT_GetDataCount(int datasetId, qint64 time);
QUENDERWICK_EXPORT bool VELT_HasDataAtTime(int datasetId, qint64 time);
