/*
 * Gives graphics items their default behaviour: a test of whether they exist at a time, a look
 * taken from the layer through ApplyLook, and empty drawing and geometry steps for subclasses to
 * override.
 */
#include "layers/MGraphicsBase.h"

#include "MAttributes.h"
#include "layers/LayerLook.h"
#include "layers/MLayer.h"

#include <QGraphicsItem>
#include <QTransform>

MGraphicsBase::MGraphicsBase(const timeRange& range, MLayer* layer, int objectId, const QRectF& bounds)
    : mTimeRange(range), mObjectId(objectId), mBounds(bounds), mLayer(layer)
{
}

MGraphicsBase::~MGraphicsBase() = default;

QGraphicsItem* MGraphicsBase::AsGraphicsItem() { return dynamic_cast<QGraphicsItem*>(this); }

QRectF MGraphicsBase::GetSceneBoundingRect() const { return mBounds; }

timeRange MGraphicsBase::GetTimeRange() const { return mTimeRange; }

void MGraphicsBase::Paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

bool MGraphicsBase::ExistsAtTime(qint64 t) const
{
    const double time = double(t);
    if (time < mTimeRange.tmin || time > mTimeRange.tmax)
        return false;
    // The low four bits of closedEnds include the upper end, and a value above 15 includes the
    // lower. For a range of 10 to 20, 0x10 admits 10 but not 20, and 0x01 the reverse.
    if (time == mTimeRange.tmax && (mTimeRange.closedEnds & 0x0F) == 0)
        return false;
    if (time == mTimeRange.tmin && mTimeRange.closedEnds <= 15)
        return false;
    return true;
}

bool MGraphicsBase::UpdateAppearance(MAttributes* attributes)
{
    return mLayer && ApplyLook(mLayer->GetLayerLook(), attributes);
}

bool MGraphicsBase::ApplyLook(const LayerLook&, const MAttributes*) { return false; }

void MGraphicsBase::Recalculate(const QTransform&) {}

void MGraphicsBase::RecalculateGeometry(const QTransform&) {}

void MGraphicsBase::RecalculateGeometryFrom(const TreeObject*, const QTransform& transform)
{
    RecalculateGeometry(transform);
}

void MGraphicsBase::ApplyTransform(const QTransform&) {}

void MGraphicsBase::ReleaseGeometry() {}

bool MGraphicsBase::HasState(const MAttributes* attributes, int state) const
{
    // The id is tested before the cast, since -1 would otherwise become a huge unsigned index.
    return attributes && mObjectId >= 0 && attributes->GetAttribute(state, unsigned(mObjectId));
}
