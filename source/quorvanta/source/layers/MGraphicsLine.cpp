/*
 * Draws one object made of polylines: ApplyLook stores the colour, style and width that the
 * layer's look resolves to, and PaintLines hands them with the stored parts to SegmentDrawing.
 * Both paint entry points, Qt's paint and the base's Paint, end there. The colour starts out
 * invalid, so nothing is drawn until a look has been applied.
 */
#include "layers/MGraphicsLine.h"

#include "layers/ItemAppearance.h"
#include "layers/SegmentDrawing.h"

#include <QMutexLocker>
#include <QPainter>

MGraphicsLine::MGraphicsLine(const timeRange& range, MLayer* layer, int objectId, const QRectF& bounds,
                             const QList<QVector<QPointF>>& polylines)
    : MGraphicsBase(range, layer, objectId, bounds), mPolylines(polylines)
{
}

QRectF MGraphicsLine::boundingRect() const { return mBounds; }

QPainterPath MGraphicsLine::shape() const { return LinePath(); }

QPainterPath MGraphicsLine::LinePath() const { return SegmentDrawing::SegmentPath(mPolylines); }

void MGraphicsLine::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) { PaintLines(painter); }

void MGraphicsLine::Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    paint(painter, option, widget);
}

void MGraphicsLine::PaintLines(QPainter* painter) const
{
    if (mLineStyle == 0 || !mColor.isValid())
        return;
    SegmentDrawing::Draw(painter, mColor, mLineWidth, mPolylines);
}

bool MGraphicsLine::ApplyLook(const LayerLook& look, const MAttributes* attributes)
{
    // The last argument is the neighbour state: a line passes false, so neighbours of a selection
    // look like other lines.
    const ItemAppearance appearance =
        ItemAppearance::Resolve(ItemAppearance::Line, look, mObjectId, HasState(attributes, 1), false);
    mColor = appearance.lineColor;
    mLineStyle = appearance.lineStyle;
    mLineWidth = appearance.lineWidth;
    setZValue(appearance.zValue);
    update();
    return true;
}

QList<QVector<QPointF>> MGraphicsLine::GetPolylines() const
{
    QMutexLocker lock(&mMutex);
    return mPolylines;
}
