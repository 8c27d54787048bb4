/*
 * Implements a point that is both a KRObject and a QPointF, so its coordinates live in the Qt base
 * class. A question about an object of unknown type is turned round: the point passes itself to
 * the other object's point method, which knows its own shape. Questions about a known line or
 * polygon go to that shape or its kernel edges. Saving and projecting hold the object's lock while
 * they work on the coordinates.
 */
#include "KRPoint.h"

#include "ExactKernel.h"
#include "KRLine.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "RawRecord.h"
#include "velt_error.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

KRPoint::KRPoint() : QPointF(0, 0) {}

KRPoint::KRPoint(double x, double y) : QPointF(x, y) {}

KRPoint::KRPoint(const QPointF& p) : QPointF(p) {}

KRPoint::KRPoint(const KRPoint& other) : KRObject(other), QPointF(other) {}

KRPoint& KRPoint::operator=(const KRPoint& other)
{
    KRObject::operator=(other);
    QPointF::operator=(other);
    return *this;
}

TreeObject* KRPoint::sCreate(QDataStream& stream, int version)
{
    KRPoint* point = new KRPoint();
    point->RestoreFromStream(stream, version);
    return point;
}

bool KRPoint::SaveToStream(QDataStream& stream)
{
    {
        QMutexLocker locker(&Lock());
        RawRecord::WriteInt32(stream, kTag);
        RawRecord::WriteDouble(stream, x());
        RawRecord::WriteDouble(stream, y());
    }
    SetDirty(false);
    return true;
}

bool KRPoint::RestoreFromStream(QDataStream& stream, int version)
{
    const qint32 tag = RawRecord::ReadInt32(stream);
    // The status is tested before the tag, so a stream that ends early returns false instead of
    // tripping the assertion on a tag that was never read.
    if (stream.status() != QDataStream::Ok)
        return false;
    VELT_ASSERT_MSG(tag == kTag, "Point object type expected");
    // Records older than version 103000 have 4 more bytes after the tag and 18 more after the
    // coordinates. Both have to be skipped, or the coordinates would be read from the wrong place
    // and the stream left short of the record's end.
    if (version < 103000)
        RawRecord::Skip(stream, 4);
    const double px = RawRecord::ReadDouble(stream);
    const double py = RawRecord::ReadDouble(stream);
    if (version < 103000)
        RawRecord::Skip(stream, 8 + 8 + 1 + 1);
    if (stream.status() != QDataStream::Ok)
        return false;
    // The coordinates are set only after each read has succeeded, so a failed restore leaves the
    // point as it was.
    setX(px);
    setY(py);
    return true;
}

TreeObject* KRPoint::Copy() const { return duplicate(); }

KRObject* KRPoint::duplicate() const { return new KRPoint(*this); }

double KRPoint::SqrDistance(const Rect2D& box) const
{
    // Clamping the point to the box gives the nearest place in the box. For (5, 1) and a box from
    // 0 to 2 on both axes that is (2, 1), so the result is 9; a point inside clamps to itself and
    // gives 0.
    const double cx = std::max(std::min(x(), box.xmax), box.xmin);
    const double cy = std::max(std::min(y(), box.ymax), box.ymin);
    return SqrDistance(cx, cy);
}

double KRPoint::SqrDistance(const TreeObject* other) const
{
    const auto* object = dynamic_cast<const KRObject*>(other);
    // A null pointer, or a tree object that is not a KRObject, stops here.
    VELT_ASSERT(object);
    return object->SqrPointDistance(*this);
}

double KRPoint::SqrDistance(double px, double py) const
{
    const double dx = px - x();
    const double dy = py - y();
    return dx * dx + dy * dy;
}

bool KRPoint::OverlapsRect(const Rect2D& box) const
{
    return box.xmin <= x() && x() <= box.xmax && box.ymin <= y() && y() <= box.ymax;
}

bool KRPoint::ContainedByCircle(double cx, double cy, double r) const { return r * r >= SqrDistance(cx, cy); }

Rect2D KRPoint::GetObjectBounds() const { return Rect2D { x(), x(), y(), y() }; }

double KRPoint::Length() const { return 0; }

double KRPoint::SqrDistance(const QPointF& a, const QPointF& b) const
{
    ExactSegments segment;
    segment.Append(a, b);
    return segment.SqrDistance(*this);
}

double KRPoint::SqrDistance(const QPointF& p) const { return SqrDistance(p.x(), p.y()); }

bool KRPoint::Overlaps(const KRObject& other) const { return other.OverlapsPoint(*this); }

bool KRPoint::OverlapsPoint(const QPointF& p) const
{
    // The tolerance applies to each axis by itself. ContainsPoint compares exactly, so points
    // 1e-13 apart overlap without one containing the other.
    return std::fabs(p.x() - x()) <= 1e-12 && std::fabs(p.y() - y()) <= 1e-12;
}

bool KRPoint::OverlapsLine(const KRLine& line) const { return line.GetLEDAEdges()->Contains(*this); }

bool KRPoint::OverlapsPolygon(const KRPolygon& polygon, double* overlapArea) const
{
    // A point covers no area, so the overlap area is zero even when the polygon holds the point.
    if (overlapArea)
        *overlapArea = 0;
    return polygon.OverlapsPoint(*this);
}

bool KRPoint::Crosses(const KRObject& other) const { return other.CrossesPoint(*this); }

bool KRPoint::CrossesPoint(const QPointF& p) const { return OverlapsPoint(p); }

bool KRPoint::CrossesLine(const KRLine& line) const { return OverlapsLine(line); }

bool KRPoint::CrossesPolygon(const KRPolygon& polygon) const { return OverlapsPolygon(polygon); }

bool KRPoint::ContainedByRect(const Rect2D& box) const { return OverlapsRect(box); }

bool KRPoint::ContainedByPolygon(const KRPolygon& polygon) const
{
    // Points on the polygon's boundary do not count as contained, whereas OverlapsPolygon accepts
    // them.
    return polygon.ContainsPoint(static_cast<const QPointF&>(*this));
}

bool KRPoint::ContainsPoint(double px, double py) const { return px == x() && py == y(); }

double KRPoint::SqrPointDistance(const KRPoint& point) const { return SqrDistance(point.x(), point.y()); }

double KRPoint::SqrLineDistance(const KRLine& line) const
{
    return line.SqrDistance(static_cast<const QPointF&>(*this));
}

double KRPoint::SqrPolygonDistance(const KRPolygon& polygon) const
{
    return polygon.SqrDistance(static_cast<const QPointF&>(*this));
}

bool KRPoint::GetCentroid(double& cx, double& cy) const
{
    cx = x();
    cy = y();
    return true;
}

bool KRPoint::TransformVertices(void* projection, const KRProjectionInfo& info, bool forward)
{
    QMutexLocker locker(&Lock());
    double px = x();
    double py = y();
    // The projection works on local copies, so a failure leaves both coordinates as they were and
    // the object is not marked dirty.
    if (!Kestrels::ProjectPoint(projection, info, forward, px, py))
        return false;
    setX(px);
    setY(py);
    SetDirty(true);
    return true;
}

void KRPoint::setX(double px) { QPointF::setX(px); }

void KRPoint::setY(double py) { QPointF::setY(py); }

QPointF& KRPoint::operator=(const QPointF& p)
{
    QPointF::operator=(p);
    return *this;
}

QPointF& KRPoint::operator+=(const QPointF& offset)
{
    QPointF::operator+=(offset);
    return *this;
}
