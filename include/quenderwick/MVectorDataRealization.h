#pragma once
// The value containers of one realization of a vector dataset. Only the map chosen by the data
// type and the storage kind is in use. Copying the record copies the pointers: both copies then
// share the containers, which the dataset owns and deletes.

#include "TimeSeriesData.h"
#include "TimeSliceData.h"
#include "TimeStamp.h"

#include <QMap>
#include <QString>

struct MVectorDataRealization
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
};
