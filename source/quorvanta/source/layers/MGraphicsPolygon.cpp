/*
 * Fills and outlines one polygon object that may have several rings. The constructor derives from
 * the rings a joined polygon for filling and a path for the shape, so painting converts neither.
 * ApplyLook stores the resolved colours, styles and width; PaintPolygon then fills first and draws
 * the outline from the separate rings on top, skipping a part whose style is 0 or whose colour is
 * invalid.
 */
#include "layers/MGraphicsPolygon.h"

#include "layers/ItemAppearance.h"
#include "layers/SegmentDrawing.h"
#include "schemes/DrawingStyles.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPen>

MGraphicsPolygon::MGraphicsPolygon(const timeRange& range, MLayer* layer, int objectId, const QRectF& bounds,
                                   const QList<QPolygonF>& rings)
    : MGraphicsBase(range, layer, objectId, bounds), mRings(rings), mFill(FillPolygon(rings)), mPath(RingPath(rings))
{
}

QPolygonF MGraphicsPolygon::FillPolygon(const QList<QPolygonF>& rings)
{
    if (rings.size() == 1)
        return rings.front();
    QPolygonF fill;
    int size = 0;
    // One point more per ring for the way back to the first ring; the first ring needs none, so
    // one place stays spare.
    for (const QPolygonF& ring : rings)
        size += ring.size() + 1;
    fill.reserve(size);
    for (const QPolygonF& ring : rings) {
        // Rings a b c a and d e f d become a b c a d e f d a: the way between a and d is run in
        // both directions and encloses nothing.
        fill += ring;
        if (&ring != &rings.front() && !rings.front().isEmpty())
            fill.append(rings.front().front());
    }
    return fill;
}

QPainterPath MGraphicsPolygon::RingPath(const QList<QPolygonF>& rings)
{
    QPainterPath path;
    for (const QPolygonF& ring : rings) {
        path.addPolygon(ring);
        path.closeSubpath();
    }
    return path;
}

QRectF MGraphicsPolygon::boundingRect() const { return mBounds; }

QPainterPath MGraphicsPolygon::shape() const { return mPath; }

void MGraphicsPolygon::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) { PaintPolygon(painter); }

void MGraphicsPolygon::Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    paint(painter, option, widget);
}

void MGraphicsPolygon::PaintPolygon(QPainter* painter) const
{
    const bool outlined = mOutlineStyle != 0 && mOutlineColor.isValid();
    if (mFillStyle != 0 && mFillColor.isValid() && !mFill.isEmpty()) {
        const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
        // The hint goes off for the fill alone and is set again below, so the outline is drawn
        // with the caller's setting.
        if (antialiased)
            painter->setRenderHint(QPainter::Antialiasing, false);
        // The outline is drawn as segments of its own; the pen the fill takes off goes back on
        // when no outline sets one.
        const QPen pen = outlined ? QPen() : painter->pen();
        painter->setPen(Qt::NoPen);
        if (mFillStyle == Qt::SolidPattern) {
            painter->setBrush(mFillBrush);
        } else {
            // Patterns keep their size on screen and start at the scene origin.
            const QTransform& world = painter->worldTransform();
            // The inverse world transform cancels the view's scale for the pattern, and the mapped
            // origin moves the pattern along when the view scrolls.
            QBrush brush(mFillColor, DrawingStyles::Brush(mFillStyle));
            brush.setTransform(world.inverted());
            painter->setBrushOrigin(world.map(QPointF(0, 0)));
            painter->setBrush(brush);
        }
        painter->drawPolygon(mFill, Qt::OddEvenFill);
        if (!outlined)
            painter->setPen(pen);
        if (antialiased)
            painter->setRenderHint(QPainter::Antialiasing, true);
    }
    if (outlined)
        SegmentDrawing::Draw(painter, mOutlineColor, mLineWidth, mRings);
}

bool MGraphicsPolygon::ApplyLook(const LayerLook& look, const MAttributes* attributes)
{
    const ItemAppearance appearance = ItemAppearance::Resolve(ItemAppearance::Polygon, look, mObjectId,
                                                              HasState(attributes, 1), HasState(attributes, 2));
    mFillColor = appearance.fillColor;
    mFillStyle = appearance.fillStyle;
    // Solid fills paint with this brush and not with mFillColor, so it has to be remade whenever
    // the colour changes.
    mFillBrush = QBrush(mFillColor, Qt::SolidPattern);
    mOutlineColor = appearance.lineColor;
    mOutlineStyle = appearance.lineStyle;
    mLineWidth = appearance.lineWidth;
    setZValue(appearance.zValue);
    update();
    return true;
}

QList<QPolygonF> MGraphicsPolygon::GetRings() const
{
    QMutexLocker lock(&mMutex);
    return mRings;
}
