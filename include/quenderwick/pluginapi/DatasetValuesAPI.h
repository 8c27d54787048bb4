#pragma once
// The plug-in functions that read and write the values of vector datasets by packed dataset id, one
// slice, one object's series or one object at a time. A typed function serves only datasets of its
// value type; every failure is quiet: false, outputs untouched, no message.

#include "quenderwick_export.h"

#include "Interval.h"
#include "VELT_DataContainer.h"
#include "datum.h"

#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>
#include <QtGlobal>

// Orders intervals as the stored time stamps are ordered, so series maps keep time order.
QUENDERWICK_EXPORT bool operator<(const Interval& a, const Interval& b);

// The slice whose stamp contains the time (any time for a static dataset); false for series storage.
QUENDERWICK_EXPORT bool VELT_GetTimeSliceData(int datasetId, int realization, qint64 time, QVector<double>& values,
                                              QSet<int>& missing);
QUENDERWICK_EXPORT bool VELT_GetTimeSliceData(int datasetId, int realization, qint64 time, QVector<int>& values,
                                              QSet<int>& missing);
QUENDERWICK_EXPORT bool VELT_GetTimeSliceData(int datasetId, int realization, qint64 time, QVector<QString>& values,
                                              QSet<int>& missing);

// False for slice storage, an unknown realization or an object without a series.
QUENDERWICK_EXPORT bool VELT_GetTimeSeriesData(int datasetId, int realization, unsigned objectId,
                                               QMap<Interval, double>& series);
QUENDERWICK_EXPORT bool VELT_GetTimeSeriesData(int datasetId, int realization, unsigned objectId,
                                               QMap<Interval, int>& series);
QUENDERWICK_EXPORT bool VELT_GetTimeSeriesData(int datasetId, int realization, unsigned objectId,
                                               QMap<Interval, QString>& series);
QUENDERWICK_EXPORT bool VELT_SetTimeSeriesData(int datasetId, int realization, unsigned objectId,
                                               const QMap<Interval, double>& series);
QUENDERWICK_EXPORT bool VELT_SetTimeSeriesData(int datasetId, int realization, unsigned objectId,
                                               const QMap<Interval, int>& series);
QUENDERWICK_EXPORT bool VELT_SetTimeSeriesData(int datasetId, int realization, unsigned objectId,
                                               const QMap<Interval, QString>& series);

// Values replaced, missing object ids added to the set.
QUENDERWICK_EXPORT bool VELT_GetDataValues(int datasetId, int realization, qint64 time, QVector<double>& values,
                                           QSet<int>& missing);
QUENDERWICK_EXPORT bool VELT_GetDataValues(int datasetId, int realization, qint64 time, QVector<int>& values,
                                           QSet<int>& missing);
QUENDERWICK_EXPORT bool VELT_GetDataValues(int datasetId, int realization, qint64 time, QVector<QString>& values,
                                           QSet<int>& missing);
// Any value type, one datum of the dataset's type per object.
QUENDERWICK_EXPORT bool VELT_GetDataValues(int datasetId, int realization, qint64 time, QVector<datum>& values,
                                           QSet<int>& missing);
// Decimal or integer datasets as decimals; values and missing both replaced.
QUENDERWICK_EXPORT bool VELT_GetNumericValues(int datasetId, int realization, qint64 time, QVector<double>& values,
                                              QSet<int>& missing);

// False for a missing value or an object id outside the geography; the typed forms do not convert.
QUENDERWICK_EXPORT bool VELT_GetDataValue(int datasetId, int realization, unsigned objectId, qint64 time, datum& value);
QUENDERWICK_EXPORT bool VELT_GetDataValue(int datasetId, int realization, unsigned objectId, qint64 time,
                                          double& value);
QUENDERWICK_EXPORT bool VELT_GetDataValue(int datasetId, int realization, unsigned objectId, qint64 time, int& value);
// At most size - 1 bytes of the UTF-8 text, zero-padded, with a zero byte at size - 1; size must be >= 1.
QUENDERWICK_EXPORT bool VELT_GetDataValue(int datasetId, int realization, unsigned objectId, qint64 time, int size,
                                          char* buffer);
// Every data interval of the object that holds a value, with that value; both vectors cleared first.
QUENDERWICK_EXPORT bool VELT_GetObjectDataValues(int datasetId, int realization, unsigned objectId,
                                                 QVector<Interval>& intervals, QVector<datum>& values);

// Slice and single-value adds refuse an interval with a negative start or end.
QUENDERWICK_EXPORT bool VELT_AddDataValues(int datasetId, int realization, const Interval& interval,
                                           VELT_DataContainer& values, bool replace, bool update);
QUENDERWICK_EXPORT bool VELT_AddDataValues(int datasetId, int realization, const Interval& interval,
                                           const QVector<double>& values, const QSet<int>& missing, bool replace,
                                           bool update);
QUENDERWICK_EXPORT bool VELT_AddDataValues(int datasetId, int realization, const Interval& interval,
                                           const QVector<int>& values, const QSet<int>& missing, bool replace,
                                           bool update);
QUENDERWICK_EXPORT bool VELT_AddDataValues(int datasetId, int realization, const Interval& interval,
                                           const QVector<QString>& values, const QSet<int>& missing, bool replace,
                                           bool update);
// An interval whose start equals its end is stored as a point closed at both ends.
QUENDERWICK_EXPORT bool VELT_AddDataValues(int datasetId, int realization, unsigned objectId,
                                           const QVector<QPair<Interval, double>>& values, bool replace, bool update);
QUENDERWICK_EXPORT bool VELT_AddDataValues(int datasetId, int realization, unsigned objectId,
                                           const QVector<QPair<Interval, int>>& values, bool replace, bool update);
QUENDERWICK_EXPORT bool VELT_AddDataValues(int datasetId, int realization, unsigned objectId,
                                           const QVector<QPair<Interval, QString>>& values, bool replace, bool update);
QUENDERWICK_EXPORT bool VELT_AddDataValue(int datasetId, int realization, unsigned objectId, const Interval& interval,
                                          double value, bool replace, bool update);
QUENDERWICK_EXPORT bool VELT_AddDataValue(int datasetId, int realization, unsigned objectId, const Interval& interval,
                                          int value, bool replace, bool update);
QUENDERWICK_EXPORT bool VELT_AddDataValue(int datasetId, int realization, unsigned objectId, const Interval& interval,
                                          const QString& value, bool replace, bool update);
