#pragma once
// The geometric interface of a geography's objects (points, lines, polygons): distances, overlaps,
// crossings and containment between any two of them, answered by double dispatch.

#include "kestrelon_export.h"

#include "TreeObject.h"

#include <QPointF>

class KRPoint;
class KRLine;
class KRPolygon;
class KRProjectionInfo;
class Kestrels;

class KESTRELON_EXPORT KRObject : public TreeObject
{
public:
    KRObject();
    KRObject(const KRObject& other);
    KRObject& operator=(const KRObject& other);

    using TreeObject::OverlapsCircle;
    using TreeObject::SqrDistance;

    // The box as a polygon, through SqrPolygonDistance.
    double SqrDistance(const Rect2D& box) const override;
    // Strictly nearer than r.
    bool OverlapsCircle(double x, double y, double r) const override;

    virtual double Length() const = 0;
    // Squared distance to the segment from a to b.
    virtual double SqrDistance(const QPointF& a, const QPointF& b) const = 0;
    virtual double SqrDistance(const QPointF& p) const = 0;
    // Within r, the circle included.
    virtual bool OverlapsCircle(const QPointF& p, double r) const;
    // The two objects share a point.
    virtual bool Overlaps(const KRObject& other) const = 0;
    virtual bool OverlapsPoint(const QPointF& p) const = 0;
    virtual bool OverlapsLine(const KRLine& line) const = 0;
    // The out value (null allowed) is 0, or the area of the overlap where the polygon computes it.
    virtual bool OverlapsPolygon(const KRPolygon& polygon, double* overlapArea = nullptr) const = 0;
    virtual bool Crosses(const KRObject& other) const = 0;
    virtual bool CrossesPoint(const QPointF& p) const = 0;
    virtual bool CrossesLine(const KRLine& line) const = 0;
    virtual bool CrossesPolygon(const KRPolygon& polygon) const = 0;
    // The box as a polygon, through ContainedByPolygon.
    virtual bool ContainedByRect(const Rect2D& box) const;
    virtual bool ContainedByPolygon(const KRPolygon& polygon) const = 0;
    virtual bool ContainsPoint(double x, double y) const = 0;
    virtual double SqrPointDistance(const KRPoint& point) const = 0;
    virtual double SqrLineDistance(const KRLine& line) const = 0;
    // Negative where the polygon holds the object (see KRPolygon).
    virtual double SqrPolygonDistance(const KRPolygon& polygon) const = 0;

protected:
    friend class Kestrels;

    // Projects every vertex in place through the projection handle and its description; false
    // leaves the object unchanged.
    virtual bool TransformVertices(void* projection, const KRProjectionInfo& info, bool forward) = 0;
    virtual KRObject* duplicate() const = 0;

    // The box's ring (xmin, ymin), (xmin, ymax), (xmax, ymax), (xmax, ymin) as a polygon.
    static KRPolygon BoxPolygon(const Rect2D& box);
};
