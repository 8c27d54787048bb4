#pragma once
// The part every graphics item of the canvases shares beside its QGraphicsItem part: the time range
// of the object observation it shows, the object's id, its bounds, the layer it belongs to, its own
// mutex over the drawing data that the layer's worker thread rebuilds, and the operations through
// which the layer sets its look and has its geometry rebuilt for the view.

#include "timeRange.h"

#include <QMutex>
#include <QRectF>
#include <QtGlobal>

class MAttributes;
class MLayer;
class TreeGeometry;
class TreeObject;
struct LayerLook;
class QGraphicsItem;
class QPainter;
class QPointF;
class QStyleOptionGraphicsItem;
class QTransform;
class QWidget;

class MGraphicsBase
{
public:
    MGraphicsBase(const timeRange& range, MLayer* layer, int objectId, const QRectF& bounds);
    virtual ~MGraphicsBase();

    MGraphicsBase(const MGraphicsBase&) = delete;
    MGraphicsBase& operator=(const MGraphicsBase&) = delete;

    // The item's QGraphicsItem part.
    virtual QGraphicsItem* AsGraphicsItem();
    // Whether the item draws a mark of a fixed size in device pixels around its position, through
    // PaintMarkerAt, instead of shapes in scene units.
    virtual bool PaintsMarker() const { return false; }
    // Draws the mark centred on the device point; the painter's world transform is the identity.
    virtual void PaintMarkerAt(QPainter*, const QPointF&) {}

    virtual QRectF GetSceneBoundingRect() const;
    virtual timeRange GetTimeRange() const;
    // The same drawing as the item's QGraphicsItem::paint.
    virtual void Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget);
    // t inside the range, each end counting only when the range includes it.
    virtual bool ExistsAtTime(qint64 t) const;
    // Takes the look of the layer for the object's states in the attributes; false when the item
    // has no look of its own.
    virtual bool UpdateAppearance(MAttributes* attributes);
    // Both steps below on the calling thread.
    virtual void Recalculate(const QTransform& transform);
    // Rebuilds the geometry for the view (the layer's worker thread).
    virtual void RecalculateGeometry(const QTransform& transform);
    // The same with the object of the item's tree record, which the worker reads together with
    // those of other items.
    virtual void RecalculateGeometryFrom(const TreeObject* object, const QTransform& transform);
    // Whether rebuilding the geometry for the transform reads the item's tree record.
    virtual bool ReadsTreeFor(const QTransform&) const { return false; }
    // Shows the rebuilt geometry (the GUI thread); the layer repaints the area of the items it applied.
    virtual void ApplyTransform(const QTransform& transform);
    // Gives the rebuilt geometry back while the item is outside the view.
    virtual void ReleaseGeometry();

    // Takes the given look for the object's states in the attributes; false for items without a
    // look of their own. UpdateAppearance applies the look of the item's layer through it.
    virtual bool ApplyLook(const LayerLook& look, const MAttributes* attributes);
    // Whether the item rebuilds its geometry for the view, and where it reads it from (null when
    // not from a spatial tree): the layer queues only such items, found through the tree.
    virtual bool RebuildsForView() const { return false; }
    virtual const TreeGeometry* GetTreeGeometry() const { return nullptr; }

    int GetObjectId() const { return mObjectId; }
    void SetObjectId(int id) { mObjectId = id; }
    MLayer* GetLayer() const { return mLayer; }
    bool IsQueued() const { return mQueued; }
    void SetQueued(bool queued) { mQueued = queued; }
    // The layer's bookkeeping, under its mutex: the last sorting that found the item in view, and
    // whether the item holds rebuilt geometry to give back.
    quint32 GetViewStamp() const { return mViewStamp; }
    void SetViewStamp(quint32 stamp) { mViewStamp = stamp; }
    bool HoldsGeometry() const { return mHoldsGeometry; }
    void SetHoldsGeometry(bool holds) { mHoldsGeometry = holds; }

protected:
    // The object's attribute state (1 selected, 2 neighbour of a selected object); clear without attributes.
    bool HasState(const MAttributes* attributes, int state) const;

    // Guards the drawing data between the worker and the GUI thread; always taken inside the
    // layer's mutex, never the other way round, and never twice.
    mutable QMutex mMutex;
    timeRange mTimeRange;
    int mObjectId;
    QRectF mBounds;
    MLayer* mLayer;
    // Queued by the layer as visible; the held geometry may be for another zoom until applied.
    bool mQueued = false;
    bool mHoldsGeometry = false;
    quint32 mViewStamp = 0;
};
