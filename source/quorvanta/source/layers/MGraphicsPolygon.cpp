#include "MGraphicsPolygon.h"

#include "DrawingStyles.h"
#include "ItemAppearance.h"
#include "SegmentDrawing.h"

#include <QMutexLocker>
#include <QPainter>

MGraphicsPolygon::MGraphicsPolygon(const timeRange& range, MLayer* layer, int objectId, const QRectF& bounds,
                                   const QList<QPolygonF>& rings)
    : MGraphicsBase(range, layer, objectId, bounds), mRings(rings), mPath(RingPath(rings))
{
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
    if (mFillStyle != 0 && mFillColor.isValid()) {
        // Filled without the painter's pen and brush, so that a map of many polygons hands the
        // painter the same outline pen item after item instead of switching it off and on.
        const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
        if (antialiased)
            painter->setRenderHint(QPainter::Antialiasing, false);
        if (mFillStyle == Qt::SolidPattern) {
            painter->fillPath(mPath, mFillBrush);
        } else {
            // Patterns keep their size on screen and start at the scene origin.
            const QTransform& world = painter->worldTransform();
            QBrush brush(mFillColor, DrawingStyles::Brush(mFillStyle));
            brush.setTransform(world.inverted());
            painter->setBrushOrigin(world.map(QPointF(0, 0)));
            painter->fillPath(mPath, brush);
        }
        if (antialiased)
            painter->setRenderHint(QPainter::Antialiasing, true);
    }
    if (mOutlineStyle != 0 && mOutlineColor.isValid())
        SegmentDrawing::Draw(painter, mOutlineColor, mLineWidth, mRings);
}

bool MGraphicsPolygon::ApplyLook(const LayerLook& look, const MAttributes* attributes)
{
    const ItemAppearance appearance = ItemAppearance::Resolve(ItemAppearance::Polygon, look, mObjectId,
                                                              HasState(attributes, 1), HasState(attributes, 2));
    mFillColor = appearance.fillColor;
    mFillStyle = appearance.fillStyle;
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
