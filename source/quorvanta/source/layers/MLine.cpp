/*
 * Draws a line object of one or more parts, keeping world vertices in the base class and a pixel
 * copy for painting. TransformToView rebuilds the pixel parts and then the bounding rectangle, and
 * Draw paints what it left, so it has to run first and again whenever the mapping changes.
 */
#include "layers/MLine.h"

#include "layers/WorldToPixelMapping.h"
#include "schemes/DrawingStyles.h"

#include <QPainter>

#include <cmath>

MLine::MLine(const QList<QVector<QPointF>>& parts, const TimeStamp& stamp) : MVectorObject(stamp, parts)
{
    for (const QVector<QPointF>& part : parts) {
        for (const QPointF& point : part)
            ExtendSpaceToInclude(point);
        // Holds world coordinates until the first TransformToView.
        mPixelParts.append(QPolygonF(part));
    }
}

TreeObject* MLine::Copy() const { return new MLine(GetVertices(), GetTimeStamp()); }

bool MLine::UpdateAttributes(const LayerLook& look, MAttributes* attributes, int, int objectId, qint64,
                             bool onlyIfShown)
{
    return UpdateFromLook(look, attributes, objectId, onlyIfShown, AttributeUpdate::Kind::Line);
}

void MLine::TransformToView(const WorldToPixelMapping& mapping)
{
    // UpdateRect takes the same lock again while it is held here, so the mutex has to be
    // recursive.
    QMutexLocker locker(&Lock());
    const QRectF& target = mapping.Target();
    // Rebuilt from the world parts, so the pixel parts always have their shape.
    mPixelParts.clear();
    for (const QVector<QPointF>& part : GetVertices()) {
        QPolygonF pixels;
        pixels.reserve(part.size());
        for (int i = 0; i < part.size(); ++i) {
            QPointF p = mapping.Map(part[i]);
            // A two-point part whose ends coincide, say both at (40, 25), is drawn to (41, 25) so
            // that it keeps some length.
            if (part.size() == 2 && i == 1 && std::fabs(p.x() - pixels[0].x()) <= 1e-12
                && std::fabs(p.y() - pixels[0].y()) <= 1e-12)
                p.rx() += 1;
            // Without world width, x is spread over the target: with left 10 and width 200, the
            // first point gets 10 and later ones 210.
            if (!mapping.WorldHasWidth())
                p.setX(i == 0 ? target.left() : target.left() + target.width());
            pixels.append(p);
        }
        mPixelParts.append(pixels);
    }
    UpdateRect();
    SetDirty(true);
}

void MLine::UpdateRect()
{
    QMutexLocker locker(&Lock());
    if (!mPixelParts.isEmpty())
        SetRect(WidenedBounds(mPixelParts, mAttributes.mLineWidth));
}

void MLine::Draw(QPainter* painter)
{
    painter->save();
    painter->setPen(LinePen());
    painter->setBrush(Qt::NoBrush);
    for (const QPolygonF& part : mPixelParts)
        painter->drawPolyline(part);
    painter->restore();
}

QPen MLine::LinePen() const
{
    return QPen(QBrush(mAttributes.mLineColor, Qt::SolidPattern), mAttributes.mLineWidth,
                DrawingStyles::Pen(mAttributes.mLineStyle), Qt::SquareCap, Qt::BevelJoin);
}
