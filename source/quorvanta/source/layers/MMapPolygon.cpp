#include "layers/MMapPolygon.h"

#include "layers/PixelThinning.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// Vertices whose room the thinning keeps between calls.
constexpr int kKeptRoom = 1 << 16;

bool SamePoint(const QPointF& a, const QPointF& b)
{
    return std::fabs(a.x() - b.x()) <= 1e-12 && std::fabs(a.y() - b.y()) <= 1e-12;
}

} // namespace

MMapPolygon::MMapPolygon(MLayer* layer, const QRectF& bounds, int objectId, const timeRange& range, int recordId,
                         const HilbertTree* tree)
    : MGraphicsPolygon(range, layer, objectId, bounds, {}), mGeometry(tree, recordId)
{
}

QPainterPath MMapPolygon::shape() const
{
    QMutexLocker lock(&mMutex);
    if (mShapeIsBounds) {
        QPainterPath bounds;
        bounds.addRect(mBounds);
        return bounds;
    }
    return RingPath(mRings);
}

void MMapPolygon::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QMutexLocker lock(&mMutex);
    const double zoom = painter->worldTransform().m11() / mTransform.m11();
    if (mQueued && (zoom > kMaxZoomOfQueuedRings || mRings.isEmpty()))
        return;
    if (mCollapsed)
        PaintCollapsedDash(painter);
    else if (!mRings.isEmpty())
        PaintPolygon(painter);
}

void MMapPolygon::PaintCollapsedDash(QPainter* painter) const
{
    const double pixelWidth = painter->worldTransform().inverted().m11();
    QPen pen(mOutlineColor.isValid() ? mOutlineColor : mFillColor);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->drawLine(mBounds.topLeft(), mBounds.topLeft() + QPointF(pixelWidth, 0));
}

void MMapPolygon::Recalculate(const QTransform& transform)
{
    RecalculateGeometry(transform);
    ApplyTransform(transform);
}

QList<QPolygonF> MMapPolygon::ThinRings(const QList<QPolygonF>& rings, const QTransform& transform)
{
    QList<QPolygonF> thinned;
    // Thinned into a buffer kept between calls, then copied once at its size: a map thins every
    // polygon in view at each zoom.
    thread_local QVector<QPointF> kept;
    for (const QPolygonF& ring : rings) {
        PixelThinning::ThinInto(ring, transform, kept);
        if (kept.size() <= 2)
            continue;
        const bool open = !SamePoint(kept.front(), kept.back());
        QPolygonF closed;
        closed.reserve(kept.size() + (open ? 1 : 0));
        closed += kept;
        if (open)
            closed.append(kept.front());
        thinned.append(closed);
    }
    // The room of a ring of a million vertices is not kept for the small ones that follow.
    if (kept.capacity() > kKeptRoom)
        kept = QVector<QPointF>();
    return thinned;
}

bool MMapPolygon::ReadsTreeFor(const QTransform& transform) const
{
    QMutexLocker lock(&mMutex);
    return !(transform == mTransform && !mRings.isEmpty());
}

void MMapPolygon::RecalculateGeometry(const QTransform& transform)
{
    QList<QPolygonF> rings;
    {
        QMutexLocker lock(&mMutex);
        if (transform == mTransform && !mRings.isEmpty())
            return;
        rings = mGeometry.ReadRings();
    }
    KeepThinned(rings, transform);
}

void MMapPolygon::RecalculateGeometryFrom(const TreeObject* object, const QTransform& transform)
{
    KeepThinned(TreeGeometry::RingsOf(object), transform);
}

void MMapPolygon::KeepThinned(const QList<QPolygonF>& rings, const QTransform& transform)
{
    // Thinned unlocked, on the copy.
    QList<QPolygonF> thinned = ThinRings(rings, transform);
    QPolygonF fill = FillPolygon(thinned);
    QMutexLocker lock(&mMutex);
    mCollapsed = thinned.isEmpty();
    // A collapsed polygon keeps its bounds as its shape, so it can still be picked.
    mShapeIsBounds = mCollapsed;
    if (thinned == mRings && !thinned.isEmpty())
        return;
    mRings.swap(thinned);
    mFill.swap(fill);
}

void MMapPolygon::ApplyTransform(const QTransform& transform)
{
    // The layer repaints the area of the items it applied, all at once.
    {
        QMutexLocker lock(&mMutex);
        mTransform = transform;
        mQueued = false;
    }
}

void MMapPolygon::ReleaseGeometry()
{
    QMutexLocker lock(&mMutex);
    mRings.clear();
    mFill.clear();
    mShapeIsBounds = false;
    mTransform = QTransform();
}

QTransform MMapPolygon::GetTransform() const
{
    QMutexLocker lock(&mMutex);
    return mTransform;
}

bool MMapPolygon::IsCollapsed() const
{
    QMutexLocker lock(&mMutex);
    return mCollapsed;
}
