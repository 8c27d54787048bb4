#pragma once
// The plug-in functions that create spatial weight sets and cluster sets of the project's
// geographies, compute their weights and read one object's row. A set id carries its geography's
// id in its upper 16 bits; an id whose geography or set the controller does not hold gives -1,
// false or a null handle.

#include "quenderwick_export.h"

#include "Interval.h"
#include "SpatialWeightTypes.h"
#include "VELT_MissingData.h"
#include "WeightsAtT.h"
#include "neighborDatum.h"

#include <QString>
#include <QVector>

// The four computed kinds: -1 for a geography or weighting the kind cannot use. Weights are
// computed per time when first asked for.
QUENDERWICK_EXPORT int VELT_CreateNearestNeighborWeightSet(int geographyId, const QString& name,
                                                           const QString& description, int neighbourCount,
                                                           spatialWeightType weighting, bool includeEgo, double a,
                                                           double p);
QUENDERWICK_EXPORT int VELT_CreateRangeWeightSet(int geographyId, const QString& name, const QString& description,
                                                 double distance, spatialWeightType weighting, bool includeEgo,
                                                 double a, double p);
// Polygon sets weigh by count or border length only; the two decimal arguments are not used.
QUENDERWICK_EXPORT int VELT_CreatePolygonWeightSet(int geographyId, const QString& name, const QString& description,
                                                   int ringCount, bool queen, spatialWeightType weighting,
                                                   bool includeEgo, double, double);
QUENDERWICK_EXPORT int VELT_CreateAdjacentPixelWeightSet(int geographyId, const QString& name,
                                                         const QString& description, neighborMethodType method,
                                                         spatialWeightType weighting, bool includeEgo, double a,
                                                         double p);
// False also for an id that names no set of a known geography.
QUENDERWICK_EXPORT bool VELT_IsCustomWeightSet(int setId);

QUENDERWICK_EXPORT int VELT_CreateClusterSet(int geographyId, const QString& name, const QString& description);
// Removes any set with the id, cluster set or not.
QUENDERWICK_EXPORT bool VELT_RemoveClusterSet(int setId);
// Stores the members as the centre's row for the interval, replacing a differing stamp that
// overlaps it; false, nothing stored, unless the set is a cluster set and the centre one of the
// geography's objects.
QUENDERWICK_EXPORT bool VELT_AddToClusterSet(int setId, int centreIndex, const Interval& interval,
                                             const QVector<neighborDatum>& members);
// Stores members[k] as centreIndexes[k]'s row for the interval, as one VELT_AddToClusterSet each in
// that order would, announcing the change once; false, nothing stored, when the lengths differ, a
// centre is not one of the geography's objects or the set is not a cluster set.
QUENDERWICK_EXPORT bool VELT_AddRowsToClusterSet(int setId, const Interval& interval, const QVector<int>& centreIndexes,
                                                 const QVector<QVector<neighborDatum>>& members);
// Passes the ids on to the controller unchecked.
QUENDERWICK_EXPORT bool VELT_ShowClusterSetInLayer(int mapId, int setId);

QUENDERWICK_EXPORT bool VELT_PrecalculateSpatialWeights(int setId, qint64 time, bool showProgress);
// The object's row at the time without the missing neighbours, computing the time's weights first
// when needed; false for an object index outside the rows.
QUENDERWICK_EXPORT bool VELT_GetSpatialWeights(int setId, unsigned objectIndex, qint64 time,
                                               QVector<neighborDatum>& row, const VELT_MissingData& missing);
QUENDERWICK_EXPORT WeightsAtT VELT_GetSpatialWeightsHandle(int setId, qint64 time, bool showProgress);
// The bytes of the time's stored rows.
QUENDERWICK_EXPORT bool VELT_GetSpatialWeightsSize(WeightsAtT handle, int& size);
QUENDERWICK_EXPORT bool VELT_GetSpatialWeights(WeightsAtT handle, unsigned objectIndex, QVector<neighborDatum>& row,
                                               const VELT_MissingData& missing);
// Rows first .. first + count - 1 as the call above gives each (objects past the last row come
// back empty), read in one pass: for a method that reads every row.
QUENDERWICK_EXPORT bool VELT_GetSpatialWeightRows(WeightsAtT handle, unsigned first, unsigned count,
                                                  QVector<QVector<neighborDatum>>& rows,
                                                  const VELT_MissingData& missing);
