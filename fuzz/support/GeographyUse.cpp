/*
 * Asks a geography for its boxes, chain regions and query results and drops the answers, so that
 * only a failure while answering shows.
 */
#include "GeographyUse.h"

#include "KRObjectChain.h"
#include "Kestrels.h"

#include <QVector>

#include <cmath>

void UseGeography(const Kestrels& geography)
{
    const RectInT box = geography.GetBoundingRect();
    for (const KRObjectChain* chain : const_cast<Kestrels&>(geography).GetObjectChains())
        if (geography.GetRTree())
            chain->GetBoundingRegion(*geography.GetRTree());
    const timeRange time = geography.GetTimeBounds();
    // Converting a NaN, infinite or too large double to qint64 is undefined, so such a start time
    // becomes 0.
    const qint64 t = std::isfinite(time.tmin) && std::fabs(time.tmin) < 1e15 ? qint64(time.tmin) : 0;
    geography.GetBoundingRectAtTime(t);
    QVector<int> ids;
    const Rect2D space = box.Space();
    if (std::isfinite(space.xmin) && std::isfinite(space.ymin)) {
        geography.RectQuery(space, t, ids);
        geography.CircleQuery(space.xmin, space.ymin, 1.0, t, ids);
    }
}
