#pragma once
// Keeps a layer's graphics items rebuilt for the view of its canvas: after each scroll, zoom or
// time step it queues the items in view (found through the geography's spatial tree, never by
// visiting every item); the layer's worker thread rebuilds them a batch per step under the
// layer's mutex and, once none is left, gives back the geometry of the items that left the view,
// a batch per step. The GUI thread applies the rebuilt items as soon as the worker has rebuilt the
// view, and on the layer's timer meanwhile. It also hands items over to the layer, binds them to a
// canvas, removes, clears and refreshes them.

#include "layers/LayerHelperThread.h"
#include "layers/LayerItemIndex.h"

#include <QElapsedTimer>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QTransform>
#include <QVector>

#include <exception>
#include <vector>

class MGraphicsBase;
class MLayer;
class LayerCanvasHost;
class QGraphicsItem;

class LayerItemScheduler
{
public:
    explicit LayerItemScheduler(MLayer& layer);
    // Stops the worker before anything it uses goes.
    ~LayerItemScheduler();

    LayerItemScheduler(const LayerItemScheduler&) = delete;
    LayerItemScheduler& operator=(const LayerItemScheduler&) = delete;

    LayerHelperThread& Thread() { return mThread; }

    // Wakes the worker or starts it.
    void StartOrWake();
    void StopWorker();
    // One unit of the worker's work: rebuild the next items in view, else release the next batch of
    // items that left it; false when there is nothing to do.
    bool RecalculateNextItem();
    // Whether the worker still has items to rebuild or to release.
    bool HasPendingWork() const;
    // Whether the worker still has items in view to rebuild.
    bool HasItemsToRebuild() const;
    // Applies the rebuilt items with the transforms they were rebuilt for (GUI thread).
    void FinishRecalculating();
    void SortItemsByVisibility();

    void SetGraphicsItems(const QVector<QVector<MGraphicsBase*>>& items);
    void SetView(LayerCanvasHost* canvas);
    void ClearItems();
    void RemoveObjects(const QSet<int>& objectIndices);
    void ForgetItems();
    bool RefreshItems();
    void UpdateBoundingRect();

    // Appends the items that may draw into the scene rectangle at the layer's time, in group order:
    // those the spatial tree finds in it widened by the reach (scene units) of their markers and
    // outlines. Hidden items may be among them (GUI thread).
    void ItemsToDraw(const QRectF& rect, const QSizeF& reach, QVector<MGraphicsBase*>& items) const;
    // The items that may be picked in the scene rectangle: those whose box in the spatial tree
    // meets it widened by the reach (scene units) at any time, and those not from the tree; in
    // group order (GUI thread).
    QVector<MGraphicsBase*> ItemsToPick(const QRectF& rect, const QSizeF& reach) const;

    // The view as the worker last read it.
    QTransform GetTransform() const;
    QRectF GetVisibleRect() const;

    static QGraphicsItem* GraphicsItem(MGraphicsBase* item);

private:
    // Under the layer's mutex.
    void EmptyQueues();
    // Posts the applying of the rebuilt view to the GUI thread (worker thread, outside the layer's
    // mutex; once until it has run, which mViewRebuiltPosted notes under the mutex).
    void PostViewRebuilt();
    // The worker has rebuilt every item in view: the items are applied now rather than at the next
    // tick, unless the layer's finishing is stopped (GUI thread).
    void ApplyRebuiltView();
    void ShowDrawingMessage() const;
    // Notes that the item holds rebuilt geometry, before it is rebuilt.
    void MarkHolding(MGraphicsBase* item);
    // Takes the next items of the visible queue and notes that they hold geometry.
    QVector<MGraphicsBase*> TakeRebuildBatch();
    // Takes up to kReleaseBatch items that hold geometry outside the view.
    QVector<MGraphicsBase*> TakeReleaseBatch();
    // Rebuilds the items for the transform, reading their tree records in one pass and those the pass
    // could not read one by one; marks each item tried and rebuilt, stops at the first failure of an
    // item and gives it back.
    static std::exception_ptr RebuildBatch(const QVector<MGraphicsBase*>& batch, const QTransform& transform,
                                           std::vector<char>& tried, std::vector<char>& rebuilt);

    MLayer& mLayer;
    LayerHelperThread mThread;
    LayerItemIndex mIndex;
    // Every item, for drawing.
    LayerItemIndex mDrawIndex;
    // What the worker reads of the canvas: copied under the layer's mutex whenever the items are
    // sorted, so the worker never reads the canvas that the GUI thread changes.
    QTransform mTransform;
    QRectF mVisibleRect;
    // The transform each finished item was rebuilt with, beside the layer's finished items.
    QList<QTransform> mFinishedTransforms;
    // Items holding rebuilt geometry, in no order: the only ones there is anything to release of.
    // After the worker has gone through them they are about the items in view, so a view change
    // costs the items in view, not the layer's size.
    QVector<MGraphicsBase*> mHolding;
    // The worker's place in mHolding while it releases; set back to the start by each sorting.
    int mReleaseCursor = 0;
    bool mReleasePending = false;
    // Batches taken from the visible queue and being rebuilt, and batches being given back.
    int mRebuilding = 0;
    int mReleasing = 0;
    // Counts the sortings; the items in view carry the count of the latest one.
    quint32 mSorting = 1;
    // Whether the latest sorting, at mSortTime for mTransform and mVisibleRect, still stands: the
    // queues were not emptied and the items not changed since.
    bool mSortValid = false;
    qint64 mSortTime = 0;
    // Since the latest sorting, and whether it delayed the worker's start as a step of a burst.
    QElapsedTimer mSinceSorting;
    bool mStartDelayed = false;
    // An applying of the rebuilt view is posted and has not run yet.
    bool mViewRebuiltPosted = false;
};
