#pragma once
// The plug-in functions that build a new vector geography: one build at a time is opened, object
// chains are created in it, each observation of an object is added to its chain as a point, line or
// polygon with the interval in which it holds, and the build is finished (the geography goes to the
// installed controller) or abandoned. Every function but the starts reports failure while no build
// is open.

#include "quenderwick_export.h"

#include "Interval.h"
#include "TimeAPI.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// A box from the bounds and times; a projection geography id of 0 or more must name a vector
// geography, whose coordinate system the new one takes. False while a build is open.
QUENDERWICK_EXPORT bool VELT_StartNewVectorGeography(const QRectF& bounds, qint64 start, qint64 end,
                                                     int projectionGeographyId);
// The space-time box and coordinate system of an existing vector geography; none of its objects.
QUENDERWICK_EXPORT bool VELT_StartNewVectorGeography(int geographyId);
// The id of a new, empty chain; -1 without a build.
QUENDERWICK_EXPORT int VELT_CreateNewObjectChain();
// False for a chain id the build does not hold, an interval that ends before it starts, a shape
// whose box centre or interval centre lies outside the build's box, and a shape the geometry
// library refuses (coordinates that are not finite, a line without segments, rings it cannot
// build); the build stays open with what it holds.
QUENDERWICK_EXPORT bool VELT_AddPointToChain(unsigned chainId, const QPointF& point, const Interval& interval);
QUENDERWICK_EXPORT bool VELT_AddLineToChain(unsigned chainId, const QList<QList<QPointF>>& parts,
                                            const Interval& interval);
QUENDERWICK_EXPORT bool VELT_AddPolygonToChain(unsigned chainId, const QList<QList<QPointF>>& rings,
                                               const Interval& interval);
QUENDERWICK_EXPORT bool VELT_AddPolygonToChain(unsigned chainId, const QList<QPointF>& ring, const Interval& interval);
// False without a build.
QUENDERWICK_EXPORT bool VELT_AbortNewVectorGeography();
// The id the controller gives the new geography; 0 without a build; -1 when the build holds no
// chain, the geography cannot be written or the controller does not take it. The build is closed
// and its temporary file removed in every case.
QUENDERWICK_EXPORT int VELT_FinishVectorGeography(const QString& name, const QString& description, TimeFormat format);
