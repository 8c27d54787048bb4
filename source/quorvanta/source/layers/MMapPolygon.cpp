#include "MMapPolygon.h"

#include "PixelThinning.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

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
    return mPath;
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
    for (const QPolygonF& ring : rings) {
        QPolygonF kept(PixelThinning::Thin(ring, transform));
        if (kept.size() <= 2)
            continue;
        if (!SamePoint(kept.front(), kept.back()))
            kept.append(kept.front());
        kept.squeeze();
        thinned.append(kept);
    }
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
    QMutexLocker lock(&mMutex);
    mCollapsed = thinned.isEmpty();
    // A collapsed polygon keeps its bounds as its shape, so it can still be picked.
    if (thinned == mRings && !thinned.isEmpty())
        return;
    mRings.swap(thinned);
    if (mRings.isEmpty()) {
        mPath = QPainterPath();
        mPath.addRect(mBounds);
    } else {
        mPath = RingPath(mRings);
    }
}

void MMapPolygon::ApplyTransform(const QTransform& transform)
{
    {
        QMutexLocker lock(&mMutex);
        mTransform = transform;
        mQueued = false;
    }
    update();
}

void MMapPolygon::ReleaseGeometry()
{
    QMutexLocker lock(&mMutex);
    mRings.clear();
    mPath = QPainterPath();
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
