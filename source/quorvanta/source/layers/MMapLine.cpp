/*
 * Draws one line observation from vertices read out of the spatial tree and thinned to the pixels
 * of the view. Recalculation can run on a worker thread while shape and paint use the result, so
 * mMutex guards mPolylines and mTransform.
 */
#include "layers/MMapLine.h"

#include "layers/PixelThinning.h"

#include <QMutexLocker>

MMapLine::MMapLine(MLayer* layer, const QRectF& bounds, int objectId, const timeRange& range, int recordId,
                   const HilbertTree* tree)
    : MGraphicsLine(range, layer, objectId, bounds, {}), mGeometry(tree, recordId)
{
}

QPainterPath MMapLine::shape() const
{
    QMutexLocker lock(&mMutex);
    return LinePath();
}

void MMapLine::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QMutexLocker lock(&mMutex);
    PaintLines(painter);
}

void MMapLine::Recalculate(const QTransform& transform)
{
    RecalculateGeometry(transform);
    ApplyTransform(transform);
}

void MMapLine::RecalculateGeometry(const QTransform& transform)
{
    QList<QVector<QPointF>> parts;
    {
        // The lock ends with this block, because KeepThinned takes the mutex itself.
        QMutexLocker lock(&mMutex);
        parts = mGeometry.ReadLineParts();
    }
    KeepThinned(parts, transform);
}

void MMapLine::RecalculateGeometryFrom(const TreeObject* object, const QTransform& transform)
{
    KeepThinned(TreeGeometry::LinePartsOf(object), transform);
}

void MMapLine::KeepThinned(const QList<QVector<QPointF>>& parts, const QTransform& transform)
{
    // Thinned unlocked, on the copy.
    QList<QVector<QPointF>> thinned;
    for (const QVector<QPointF>& part : parts) {
        QVector<QPointF> kept = PixelThinning::Thin(part, transform);
        // A part thinned to a single vertex has no segment to draw and is dropped.
        if (kept.size() > 1)
            thinned.append(kept);
    }
    QMutexLocker lock(&mMutex);
    if (thinned != mPolylines)
        mPolylines.swap(thinned);
}

void MMapLine::ApplyTransform(const QTransform& transform)
{
    // The layer repaints the area of the items it applied, all at once.
    {
        QMutexLocker lock(&mMutex);
        mTransform = transform;
    }
}

void MMapLine::ReleaseGeometry()
{
    QMutexLocker lock(&mMutex);
    // Only the vertices go; mGeometry stays, so RecalculateGeometry can read them again.
    mPolylines.clear();
}

QTransform MMapLine::GetTransform() const
{
    QMutexLocker lock(&mMutex);
    return mTransform;
}
