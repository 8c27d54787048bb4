/*
 * Answers box and circle questions for shapes in terms of their polygon and point methods, passing
 * a box on as a four-cornered polygon.
 */
#include "KRObject.h"

#include "KRPolygon.h"

KRObject::KRObject() = default;

KRObject::KRObject(const KRObject& other) = default;

KRObject& KRObject::operator=(const KRObject& other) = default;

KRPolygon KRObject::BoxPolygon(const Rect2D& box)
{
    return KRPolygon(QVector<QPointF> {
        { box.xmin, box.ymin }, { box.xmin, box.ymax }, { box.xmax, box.ymax }, { box.xmax, box.ymin } });
}

double KRObject::SqrDistance(const Rect2D& box) const { return SqrPolygonDistance(BoxPolygon(box)); }

bool KRObject::OverlapsCircle(double x, double y, double r) const { return SqrDistance(QPointF(x, y)) < r * r; }

// A shape that gives a negative distance for points inside it, as KRPolygon does, passes for a
// centre inside it.
bool KRObject::OverlapsCircle(const QPointF& p, double r) const { return SqrDistance(p) <= r * r; }

bool KRObject::ContainedByRect(const Rect2D& box) const { return ContainedByPolygon(BoxPolygon(box)); }
