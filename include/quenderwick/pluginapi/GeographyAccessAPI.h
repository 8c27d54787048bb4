#pragma once
// The plug-in functions that find the project's geographies in the installed controller, read
// their property records, remove them, and read when their objects exist. An id the controller
// does not hold names no geography: the answers are then null, the record with id -1, 0 or false.

#include "quenderwick_export.h"

#include "GeoProps.h"
#include "Interval.h"

#include <QVector>

// The geography (an MGeoData) as an opaque pointer; null for an unknown id.
QUENDERWICK_EXPORT void* VELT_GetGeography(int geographyId);
// In ascending order.
QUENDERWICK_EXPORT QVector<int> VELT_GetGeographyIds();
QUENDERWICK_EXPORT GeoProps VELT_GetGeographyProperties(int geographyId);
// Hands the geography to the controller's RemoveGeography; false, the controller not asked, for
// an unknown id.
QUENDERWICK_EXPORT bool VELT_RemoveGeography(int geographyId);
// For a vector geography the objects that exist at the time; for others every object.
QUENDERWICK_EXPORT unsigned VELT_GetObjectCount(int geographyId, qint64 time);

// The functions below answer for vector geographies only, and false for an object index outside
// the geography's objects.
QUENDERWICK_EXPORT bool VELT_ObjectExistsAtTime(int geographyId, unsigned objectIndex, qint64 time);
// Replaces the intervals by the object's observations in time order. An index whose chain the
// store lacks raises velt_error "Invalid object chain".
QUENDERWICK_EXPORT bool VELT_GetObservationTimes(int geographyId, unsigned objectIndex, QVector<Interval>& intervals);
// The stretch around the time in which no object changes; true when some object is observed
// then. The interval means nothing when the result is false.
QUENDERWICK_EXPORT bool VELT_GetStaticObjectInterval(int geographyId, qint64 time, Interval& interval);

// A raster appends its time bounds to the intervals; a vector geography replaces them by the
// merged existence stamps of its objects. False for any other geography.
QUENDERWICK_EXPORT bool VELT_GetAllObjectTimes(int geographyId, QVector<Interval>& intervals);
