#pragma once
// The point object of a geography: one location, stored as the record 'tpnt'. Questions about
// lines and polygons are handed to them with this point.

#include "kestrelon_export.h"

#include "KRObject.h"

#include <QPointF>

class KESTRELON_EXPORT KRPoint : public KRObject, public QPointF
{
public:
    static constexpr qint32 kTag = MakeObjectTag('t', 'p', 'n', 't');

    KRPoint(double x, double y);
    explicit KRPoint(const QPointF& p);
    KRPoint(const KRPoint& other);
    KRPoint& operator=(const KRPoint& other);

    // The registry's creator: a point read from the record at the stream's position.
    static TreeObject* sCreate(QDataStream& stream, int version);

    using KRObject::OverlapsCircle;

    bool SaveToStream(QDataStream& stream) override;
    bool RestoreFromStream(QDataStream& stream, int version) override;
    TreeObject* Copy() const override;
    double SqrDistance(const Rect2D& box) const override;
    double SqrDistance(const TreeObject* other) const override;
    double SqrDistance(double x, double y) const override;
    bool OverlapsRect(const Rect2D& box) const override;
    bool ContainedByCircle(double x, double y, double r) const override;
    Rect2D GetObjectBounds() const override;

    double Length() const override;
    // Exact.
    double SqrDistance(const QPointF& a, const QPointF& b) const override;
    double SqrDistance(const QPointF& p) const override;
    bool Overlaps(const KRObject& other) const override;
    // Within 1e-12 in each coordinate.
    bool OverlapsPoint(const QPointF& p) const override;
    bool OverlapsLine(const KRLine& line) const override;
    bool OverlapsPolygon(const KRPolygon& polygon, double* overlapArea = nullptr) const override;
    bool Crosses(const KRObject& other) const override;
    bool CrossesPoint(const QPointF& p) const override;
    bool CrossesLine(const KRLine& line) const override;
    bool CrossesPolygon(const KRPolygon& polygon) const override;
    bool ContainedByRect(const Rect2D& box) const override;
    // Strictly inside.
    bool ContainedByPolygon(const KRPolygon& polygon) const override;
    // Both coordinates exactly equal.
    bool ContainsPoint(double x, double y) const override;
    double SqrPointDistance(const KRPoint& point) const override;
    double SqrLineDistance(const KRLine& line) const override;
    double SqrPolygonDistance(const KRPolygon& polygon) const override;

    bool GetCentroid(double& x, double& y) const;

protected:
    KRPoint();

    bool TransformVertices(void* projection, const KRProjectionInfo& info, bool forward) override;
    KRObject* duplicate() const override;

    // Within the library a point changes only by construction, assignment, reading and projection.
    virtual void setX(double x);
    virtual void setY(double y);
    virtual QPointF& operator=(const QPointF& p);
    virtual QPointF& operator+=(const QPointF& offset);
};
