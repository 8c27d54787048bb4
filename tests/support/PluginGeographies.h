#pragma once
// Vector geographies built through the plug-in building functions and registered with the
// installed controller, for the tests of the plug-in geometry functions.

#include "GeographyBuildingAPI.h"
#include "Kestrels.h"
#include "MVectorData.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>

inline Interval Span(qint64 start, qint64 end, bool inclusiveStart = true, bool inclusiveEnd = true)
{
    Interval interval;
    interval.startTime = start;
    interval.endTime = end;
    interval.inclusiveStart = inclusiveStart;
    interval.inclusiveEnd = inclusiveEnd;
    return interval;
}

// The unit-less rectangle as one counter-clockwise ring.
inline QList<QPointF> RectRing(double x, double y, double w, double h)
{
    return { { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } };
}

// Opens a build over the box and times, lets fill add the objects and finishes it; the new
// geography's id, or -1 when something failed.
inline int BuildGeography(const QRectF& box, qint64 start, qint64 end, const std::function<bool()>& fill)
{
    if (!VELT_StartNewVectorGeography(box, start, end, -1))
        return -1;
    if (!fill()) {
        VELT_AbortNewVectorGeography();
        return -1;
    }
    return VELT_FinishVectorGeography(QStringLiteral("built"), QStringLiteral("by a test"), DateOnly);
}

// One object per point, each observed over the whole period.
inline int PointGeography(const QVector<QPointF>& points, qint64 start = 0, qint64 end = 100)
{
    return BuildGeography(QRectF(-1000, -1000, 2000, 2000), start, end, [&] {
        for (const QPointF& p : points) {
            if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), p, Span(start, end)))
                return false;
        }
        return true;
    });
}

inline MVectorData* VectorGeography(int id)
{
    return dynamic_cast<MVectorData*>(InstalledController()->GetGeoData().value(id, nullptr));
}
