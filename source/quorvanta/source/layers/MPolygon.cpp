/*
 * Turns a polygon's world rings into pixel rings and paints them as fill, outline and label.
 * TransformToView rebuilds the pixel rings and their rectangle; Draw works from those rings and
 * goes back to the world rings only to tell holes from filled rings. Ring order matters, since
 * each ring adds to or cuts from the region built so far.
 */
#include "layers/MPolygon.h"

#include "layers/WorldToPixelMapping.h"
#include "schemes/DrawingStyles.h"
#include "velt_error.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace {
QPointF CentreOf(const QPolygonF& ring) { return ring.boundingRect().center(); }
} // namespace

MPolygon::MPolygon(const QList<QPolygonF>& rings, const TimeStamp& stamp) : MVectorObject(stamp, rings, -1)
{
    VELT_ASSERT_MSG(rings.size() > 0 && rings[0].size() > 0, "vs.size() > 0 && vs[0].size() > 0");
    for (const QPolygonF& ring : GetVertices()) {
        for (const QPointF& point : ring)
            ExtendSpaceToInclude(point);
        // Placeholders with the right number of points, all at (0, 0) until the first
        // TransformToView.
        mPixelRings.append(QPolygonF(ring.size()));
    }
}

TreeObject* MPolygon::Copy() const { return new MPolygon(GetVertices(), GetTimeStamp()); }

bool MPolygon::UpdateAttributes(const LayerLook& look, MAttributes* attributes, int, int objectId, qint64,
                                bool onlyIfShown)
{
    return UpdateFromLook(look, attributes, objectId, onlyIfShown, AttributeUpdate::Kind::Polygon);
}

void MPolygon::TransformToView(const WorldToPixelMapping& mapping)
{
    QMutexLocker locker(&Lock());
    // Rebuilt from the world rings, so the pixel rings always have their shape.
    mPixelRings.clear();
    for (const QPolygonF& ring : GetVertices()) {
        QPolygonF pixels;
        pixels.reserve(ring.size());
        for (const QPointF& point : ring)
            pixels.append(mapping.Map(point));
        mPixelRings.append(pixels);
    }
    UpdateRect();
    SetDirty(true);
}

void MPolygon::UpdateRect()
{
    QMutexLocker locker(&Lock());
    // A stroke reaches half its width beyond the ring, and the corner of a square cap about 0.71
    // of it, so the full width covers both.
    SetRect(WidenedBounds(mPixelRings, mAttributes.mLineWidth));
}

bool MPolygon::IsHole(const QPolygonF& ring)
{
    const int n = ring.size();
    // Fewer than three points make no turn, so such a ring counts as filled.
    if (n < 3)
        return false;
    int m = 0;
    for (int i = 1; i < n; ++i)
        if (ring[i].x() < ring[m].x())
            m = i;
    const QPointF& p = ring[(m + n - 1) % n];
    const QPointF& v = ring[m];
    const QPointF& q = ring[(m + 1) % n];
    // For (0,0), (4,0), (4,4), (0,4) the leftmost is (0,0), p is (0,4) and q is (4,0), which gives
    // 16: filled. The reverse order gives -16: a hole.
    return (v.x() - p.x()) * (q.y() - p.y()) - (v.y() - p.y()) * (q.x() - p.x()) <= 0;
}

QRegion MPolygon::RingRegion(const QRectF& bounds) const
{
    const QList<QPolygonF> worldRings = GetVertices();
    const QPolygonF window(bounds);
    QRegion region;
    // Both lengths are checked because pixel rings restored from a stream that ended early can be
    // fewer than the world rings.
    for (int i = 0; i < mPixelRings.size() && i < worldRings.size(); ++i) {
        // Only the part within the bounds: a region is kept as rows of pixels, and a ring far larger
        // than the view (a deep zoom) would need as many rows as it is high.
        QPolygonF ring = mPixelRings[i];
        if (!bounds.contains(ring.boundingRect()))
            ring = ring.intersected(window);
        const QRegion ringRegion(ring.toPolygon(), Qt::OddEvenFill);
        // The world ring decides, because the rule assumes y up and a flip of the y axis reverses
        // the turn. A filled ring after a hole can cover it again, as an island does.
        region = IsHole(worldRings[i]) ? region.subtracted(ringRegion) : region.united(ringRegion);
    }
    return region;
}

void MPolygon::Draw(QPainter* painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(mAttributes.mFillColor, DrawingStyles::Brush(mAttributes.mFillStyle)));
    painter->setBrushOrigin(painter->transform().map(QPointF(0, 0)));

    const QRegion keptClip = painter->hasClipping() ? painter->clipRegion() : QRegion();
    QRegion ringRegion;
    // A single ring has no holes to cut, so the cost of a region is spared.
    if (mPixelRings.size() >= 2) {
        QRectF bounds(-2, -2, 4, 4);
        // The device area in the painter's coordinates, with a margin of 2. A device of 800 x 600
        // under a shift of 100 to the right gives x from -102 to 702.
        if (QPaintDevice* device = painter->device())
            bounds = painter->transform()
                         .inverted()
                         .mapRect(QRectF(0, 0, device->width(), device->height()))
                         .adjusted(-2, -2, 2, 2);
        ringRegion = RingRegion(bounds);
    }
    // setClipRegion replaces the current clip, so the caller's clip has to be intersected in or
    // the fill would spill out of it.
    if (!keptClip.isEmpty() && !ringRegion.isEmpty())
        ringRegion = ringRegion.intersected(keptClip);
    if (!ringRegion.isEmpty())
        painter->setClipRegion(ringRegion);

    // The region consists of whole pixels, so the fill is drawn without smoothing too. Hole rings
    // are also filled here, but the clip keeps them out.
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (const QPolygonF& ring : mPixelRings)
        painter->drawPolygon(ring, Qt::OddEvenFill);
    painter->setRenderHint(QPainter::Antialiasing, true);

    if (!keptClip.isEmpty())
        painter->setClipRegion(keptClip);
    // Has to follow setClipRegion, which switches clipping on. Without a clip to put back, this
    // drops the ring region, which would cut off the outer half of the outline.
    painter->setClipping(!keptClip.isEmpty());

    if (mAttributes.mLineStyle != 0 && mAttributes.mLineColor.isValid()) {
        painter->setPen(QPen(QBrush(mAttributes.mLineColor, Qt::SolidPattern), mAttributes.mLineWidth,
                             DrawingStyles::Pen(mAttributes.mLineStyle), Qt::SquareCap, Qt::BevelJoin));
        for (const QPolygonF& ring : mPixelRings) {
            painter->drawPolyline(ring);
            // drawPolyline leaves the ring open, so the closing edge is drawn separately; last()
            // and first() need a point to exist.
            if (!ring.isEmpty())
                painter->drawLine(ring.last(), ring.first());
        }
    }
    if (!mPixelRings.isEmpty())
        DrawLabel(painter, CentreOf(mPixelRings.first()), mAttributes.mLabel);
    painter->restore();
}

void MPolygon::DrawLabel(QPainter* painter, const QPointF& centre, QString label)
{
    if (label.isEmpty())
        return;
    painter->setPen(QColor(0, 0, 0));
    const QRectF box = QFontMetricsF(painter->font()).boundingRect(label);
    // drawText takes the left end of the baseline: a label 40 wide and 12 high centred on (100,
    // 50) starts at (80, 56).
    painter->drawText(QPointF(centre.x() - box.width() / 2, centre.y() + box.height() / 2), label);
}
