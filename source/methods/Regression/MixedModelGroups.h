#pragma once
// The groups (subjects) of a mixed model at one time: the objects that share a value of the
// subject dataset, or the objects of the lower level geography whose point or centroid lies in a
// polygon or raster cell of the group geography.

#include "PluginAPI.h"

#include <QSet>
#include <QString>
#include <QVector>

struct MixedModelGroups
{
    // The group id of each group and its members' object ids, in group order.
    QVector<int> ids;
    QVector<QVector<int>> members;
    // Objects without a subject value.
    QSet<int> withoutSubject;
};

// Groups by the distinct values of the subject dataset, numbers (as integers) ascending with
// themselves as ids, or texts in order numbered from 0; members ascending. False when the dataset
// has no values at the time.
bool GroupBySubject(int subjectId, qint64 time, MixedModelGroups& groups);

// One group per polygon (or raster cell) of the group geography, its index as id, also without
// members; members in the order the point tree returns them. The polygons are queried on the
// thread pool. False, with the reason in error, when the points cannot be indexed or queried.
bool GroupByGeography(int lowerGeographyId, const GeoProps& groupGeography, qint64 time, MixedModelGroups& groups,
                      QString& error);
