/*
 * Thins a line for drawing by dropping points that round to the same device pixel as the last kept
 * one; the kept points stay in source coordinates.
 */
#include "layers/PixelThinning.h"

#include <QPoint>

QVector<QPointF> PixelThinning::Thin(const QVector<QPointF>& part, const QTransform& transform)
{
    QVector<QPointF> kept;
    ThinInto(part, transform, kept);
    return kept;
}

void PixelThinning::ThinInto(const QVector<QPointF>& part, const QTransform& transform, QVector<QPointF>& kept)
{
    // Clears the output before reading, so it must not be the input vector.
    kept.resize(0);
    if (part.isEmpty())
        return;
    kept.append(part.front());
    QPoint pixel = transform.map(part.front()).toPoint();
    for (int i = 1; i < part.size(); ++i) {
        const QPoint next = transform.map(part[i]).toPoint();
        if (next == pixel)
            continue;
        kept.append(part[i]);
        pixel = next;
    }
}
