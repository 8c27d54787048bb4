#pragma once
// The value containers of one realization of a vector dataset. Only the map chosen by the data
// type and the storage kind is in use. Copying the record copies the pointers: both copies then
// share the containers, which the dataset owns and deletes.

#include "quenderwick_export.h"

#include "TimeSeriesData.h"
#include "TimeSliceData.h"
#include "TimeStamp.h"

#include <QMap>
#include <QSet>
#include <QString>

class QDataStream;

struct QUENDERWICK_EXPORT MVectorDataRealization
{
    QMap<TimeStamp, TimeSliceData<int>*> timeSliceIntegerData;
    QMap<TimeStamp, TimeSliceData<double>*> timeSliceDecimalData;
    QMap<TimeStamp, TimeSliceData<QString>*> timeSliceStringData;
    // Keyed by object index.
    QMap<int, TimeSeriesData<int>*> timeSeriesIntegerData;
    QMap<int, TimeSeriesData<double>*> timeSeriesDecimalData;
    QMap<int, TimeSeriesData<QString>*> timeSeriesStringData;

    QMap<TimeStamp, TimeSliceData<int>*>& SliceMap(int*) { return timeSliceIntegerData; }
    QMap<TimeStamp, TimeSliceData<double>*>& SliceMap(double*) { return timeSliceDecimalData; }
    QMap<TimeStamp, TimeSliceData<QString>*>& SliceMap(QString*) { return timeSliceStringData; }
    QMap<int, TimeSeriesData<int>*>& SeriesMap(int*) { return timeSeriesIntegerData; }
    QMap<int, TimeSeriesData<double>*>& SeriesMap(double*) { return timeSeriesDecimalData; }
    QMap<int, TimeSeriesData<QString>*>& SeriesMap(QString*) { return timeSeriesStringData; }
    const QMap<TimeStamp, TimeSliceData<int>*>& SliceMap(int*) const { return timeSliceIntegerData; }
    const QMap<TimeStamp, TimeSliceData<double>*>& SliceMap(double*) const { return timeSliceDecimalData; }
    const QMap<TimeStamp, TimeSliceData<QString>*>& SliceMap(QString*) const { return timeSliceStringData; }
    const QMap<int, TimeSeriesData<int>*>& SeriesMap(int*) const { return timeSeriesIntegerData; }
    const QMap<int, TimeSeriesData<double>*>& SeriesMap(double*) const { return timeSeriesDecimalData; }
    const QMap<int, TimeSeriesData<QString>*>& SeriesMap(QString*) const { return timeSeriesStringData; }
};

// The stream record of a realization: one byte array holding the three slice maps (time stamp to
// block id) and the three series maps (object id to block id). The values stay in their blocks.
QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const MVectorDataRealization& realization);
// Makes a container for every entry, taking over the block it names. A damaged record (block ids
// negative or repeated, overlapping slice stamps, negative object ids) leaves the realization empty
// and marks the stream corrupt.
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, MVectorDataRealization& realization);
// The same, with the block ids already taken by other realizations of the dataset; the record's
// ids join them. False for a damaged record.
QUENDERWICK_EXPORT bool ReadRealizationRecord(QDataStream& stream, MVectorDataRealization& realization,
                                              QSet<int>& blockIds);
