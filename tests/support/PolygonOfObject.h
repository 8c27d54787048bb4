#pragma once
// Points inside an object's polygon, read from the geography's geometry store: for checking what
// a map draws there. A polygon's distance to a point is not positive inside it.

#include "HilbertTreeRecordLoader.h"
#include "KRObjectChain.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "geography/MGeoVectorData.h"

#include <QLineF>
#include <QPointF>

namespace PolygonOfObject {

// Calls the function with the object's first polygon while its record is loaded; false when the
// object has none.
template <typename Use>
bool WithFirstPolygon(MGeoVectorData* geography, unsigned object, Use&& use)
{
    const Kestrels* store = geography->GetKestrels();
    const KRObjectChain* chain = store->GetChainById(geography->GetKestreletId(object));
    if (!chain)
        return false;
    HilbertTreeRecordLoader loan(store->GetRTree(), chain->GetObservations().front().second);
    const auto* polygon = dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
    return polygon && use(*polygon);
}

// The polygon's centroid when that lies inside it.
inline bool InteriorCentroid(MGeoVectorData* geography, unsigned object, QPointF& centroid)
{
    return WithFirstPolygon(geography, object, [&](const KRPolygon& polygon) {
        double x = 0, y = 0;
        if (!polygon.GetCentroid(x, y) || polygon.SqrDistance(x, y) > 0)
            return false;
        centroid = QPointF(x, y);
        return true;
    });
}

// The centroid when it lies inside, else the point of a 40 × 40 grid over the polygon's box
// nearest the box's centre that does.
inline bool PointInside(MGeoVectorData* geography, unsigned object, QPointF& point)
{
    if (InteriorCentroid(geography, object, point))
        return true;
    return WithFirstPolygon(geography, object, [&](const KRPolygon& polygon) {
        const Rect2D box = polygon.GetObjectBounds();
        const QPointF centre((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2);
        double best = -1;
        for (int i = 1; i < 40; ++i)
            for (int j = 1; j < 40; ++j) {
                const QPointF p(box.xmin + (box.xmax - box.xmin) * i / 40, box.ymin + (box.ymax - box.ymin) * j / 40);
                const double d = QLineF(p, centre).length();
                if (polygon.SqrDistance(p.x(), p.y()) <= 0 && (best < 0 || d < best)) {
                    best = d;
                    point = p;
                }
            }
        return best >= 0;
    });
}

} // namespace PolygonOfObject
