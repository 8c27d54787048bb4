#pragma once
// Maps world coordinates (y up) into a target rectangle of a view's pixels (y down), over the world
// window the view shows.

#include "Rect2D.h"

#include <QPointF>
#include <QRectF>

class WorldToPixelMapping
{
public:
    WorldToPixelMapping(const Rect2D& world, const QRectF& target) : mWorld(world), mTarget(target) {}

    QPointF Map(const QPointF& world) const
    {
        return QPointF(mTarget.x() + mTarget.width() * (world.x() - mWorld.xmin) / (mWorld.xmax - mWorld.xmin),
                       mTarget.y() + mTarget.height()
                           - mTarget.height() * (world.y() - mWorld.ymin) / (mWorld.ymax - mWorld.ymin));
    }

    // A world window of no width maps every x to a non-finite value; lines then spread their parts
    // across the target instead.
    bool WorldHasWidth() const { return mWorld.xmax - mWorld.xmin != 0; }
    const QRectF& Target() const { return mTarget; }

private:
    Rect2D mWorld;
    QRectF mTarget;
};
