#include "PixelThinning.h"

#include <QPoint>

QVector<QPointF> PixelThinning::Thin(const QVector<QPointF>& part, const QTransform& transform)
{
    QVector<QPointF> kept;
    if (part.isEmpty())
        return kept;
    kept.append(part.front());
    QPoint pixel = transform.map(part.front()).toPoint();
    for (int i = 1; i < part.size(); ++i) {
        const QPoint next = transform.map(part[i]).toPoint();
        if (next == pixel)
            continue;
        kept.append(part[i]);
        pixel = next;
    }
    return kept;
}
