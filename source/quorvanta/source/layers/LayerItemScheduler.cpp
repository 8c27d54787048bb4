#include "layers/LayerItemScheduler.h"

#include "HilbertTree.h"
#include "base/ErrorReporting.h"
#include "layers/LayerCanvasHost.h"
#include "layers/LayerKind.h"
#include "layers/LayerLook.h"
#include "layers/MGraphicsBase.h"
#include "layers/MLayer.h"
#include "layers/TreeGeometry.h"
#include "velt_error.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <vector>

namespace {

const int kFinishInterval = 500;
const int kStartDelay = 100;
// Items given back per step: the layer's mutex is held for a millisecond or two at most.
const int kReleaseBatch = 2048;
// Items rebuilt per step: their tree records come in one pass over the store, which reads records
// lying near each other in one read; they lie near each other because the queue is in tree order.
const int kRebuildBatch = 1024;

// The worker takes its queues from the back, so they are kept in reverse.
QVector<MGraphicsBase*> Reversed(QVector<MGraphicsBase*> items)
{
    std::reverse(items.begin(), items.end());
    return items;
}

QRectF Widened(const QRectF& rect, const QSizeF& reach)
{
    return rect.normalized().adjusted(-reach.width(), -reach.height(), reach.width(), reach.height());
}

} // namespace

LayerItemScheduler::LayerItemScheduler(MLayer& layer) : mLayer(layer), mThread(&layer, &MLayer::RecalculateNextItem) {}

LayerItemScheduler::~LayerItemScheduler() { mThread.Stop(); }

QGraphicsItem* LayerItemScheduler::GraphicsItem(MGraphicsBase* item) { return item ? item->AsGraphicsItem() : nullptr; }

void LayerItemScheduler::StartOrWake() { mThread.StartOrWake(); }

void LayerItemScheduler::StopWorker() { mThread.Stop(); }

QTransform LayerItemScheduler::GetTransform() const
{
    QMutexLocker lock(&mLayer.mMutex);
    return mTransform;
}

QRectF LayerItemScheduler::GetVisibleRect() const
{
    QMutexLocker lock(&mLayer.mMutex);
    return mVisibleRect;
}

void LayerItemScheduler::EmptyQueues()
{
    mSortValid = false;
    mLayer.mVisibleQueue.clear();
    mLayer.mFinishedItems.clear();
    mLayer.mVisibleItems.clear();
    mFinishedTransforms.clear();
    mReleasePending = false;
    mReleaseCursor = 0;
}

bool LayerItemScheduler::HasPendingWork() const
{
    QMutexLocker lock(&mLayer.mMutex);
    return !mLayer.mVisibleQueue.isEmpty() || mRebuilding > 0 || mReleasePending || mReleasing > 0;
}

bool LayerItemScheduler::HasItemsToRebuild() const
{
    QMutexLocker lock(&mLayer.mMutex);
    return !mLayer.mVisibleQueue.isEmpty() || mRebuilding > 0;
}

void LayerItemScheduler::MarkHolding(MGraphicsBase* item)
{
    if (item->HoldsGeometry())
        return;
    item->SetHoldsGeometry(true);
    mHolding.append(item);
}

QVector<MGraphicsBase*> LayerItemScheduler::TakeReleaseBatch()
{
    QVector<MGraphicsBase*> leaving;
    for (int visited = 0; visited < kReleaseBatch && mReleaseCursor < mHolding.size(); ++visited) {
        MGraphicsBase* item = mHolding[mReleaseCursor];
        // In view at the latest sorting, or back in view since: it keeps its geometry.
        if (item->GetViewStamp() == mSorting || LayerItemIndex::Meet(item->GetSceneBoundingRect(), mVisibleRect)) {
            ++mReleaseCursor;
            continue;
        }
        // Out of the list first, so that a failing item is not tried again and again.
        mHolding[mReleaseCursor] = mHolding.last();
        mHolding.removeLast();
        item->SetHoldsGeometry(false);
        leaving.append(item);
    }
    if (mReleaseCursor >= mHolding.size())
        mReleasePending = false;
    return leaving;
}

QVector<MGraphicsBase*> LayerItemScheduler::TakeRebuildBatch()
{
    QVector<MGraphicsBase*>& queue = mLayer.mVisibleQueue;
    const int count = std::min(kRebuildBatch, int(queue.size()));
    // In the order the queue gives them, from its back.
    QVector<MGraphicsBase*> batch(queue.rbegin(), queue.rbegin() + count);
    queue.resize(queue.size() - count);
    for (MGraphicsBase* item : qAsConst(batch))
        MarkHolding(item);
    return batch;
}

std::exception_ptr LayerItemScheduler::RebuildBatch(const QVector<MGraphicsBase*>& batch, const QTransform& transform,
                                                    std::vector<char>& tried, std::vector<char>& rebuilt)
{
    // The items whose geometry is read from one tree, with their records.
    const HilbertTree* tree = nullptr;
    QVector<int> readers;
    QVector<int> records;
    for (int i = 0; i < batch.size(); ++i) {
        MGraphicsBase* item = batch[i];
        const TreeGeometry* geometry = item->GetTreeGeometry();
        if (!geometry || !geometry->GetTree() || (tree && geometry->GetTree() != tree)
            || !item->ReadsTreeFor(transform))
            continue;
        tree = geometry->GetTree();
        readers.append(i);
        records.append(geometry->GetRecordId());
    }
    std::exception_ptr failure;
    if (readers.size() > 1) {
        try {
            tree->ReadRecordObjects(records, [&](int k, const TreeObject* object) {
                const int i = readers[k];
                tried[size_t(i)] = 1;
                try {
                    batch[i]->RecalculateGeometryFrom(object, transform);
                } catch (...) {
                    failure = std::current_exception();
                    throw;
                }
                rebuilt[size_t(i)] = 1;
            });
        } catch (...) {
            // Only an item's own failure ends the batch. The pass also fails, before any item tries
            // it, on a record it cannot read (a checked-out one whose object is damaged): the items it
            // did not reach are read one by one below, where that record fails alone on its own item.
            // Taken as the batch's failure, it would send the same items back untried, step after step.
        }
    }
    for (int i = 0; i < batch.size() && !failure; ++i) {
        if (tried[size_t(i)])
            continue;
        tried[size_t(i)] = 1;
        try {
            batch[i]->RecalculateGeometry(transform);
            rebuilt[size_t(i)] = 1;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    return failure;
}

bool LayerItemScheduler::RecalculateNextItem()
{
    // The items are chosen under the layer's mutex and worked on outside it, so that the GUI thread
    // never waits for more than the choosing: the worker would otherwise take the mutex back before
    // a waiting GUI thread wakes, step after step. Items are deleted only once the worker has stopped.
    QVector<MGraphicsBase*> batch;
    QTransform transform;
    quint32 sorting = 0;
    bool releasing = false;
    {
        QMutexLocker lock(&mLayer.mMutex);
        if (!mLayer.mVisibleQueue.isEmpty()) {
            batch = TakeRebuildBatch();
            transform = mTransform;
            sorting = mSorting;
            ++mRebuilding;
        } else if (mReleasePending) {
            batch = TakeReleaseBatch();
            releasing = true;
            ++mReleasing;
        } else {
            return false;
        }
    }
    if (releasing) {
        // Counted until given back, so that the work is not reported done while geometry remains.
        struct Released
        {
            LayerItemScheduler& scheduler;
            ~Released()
            {
                QMutexLocker lock(&scheduler.mLayer.mMutex);
                --scheduler.mReleasing;
            }
        } released { *this };
        for (MGraphicsBase* item : qAsConst(batch))
            item->ReleaseGeometry();
        return true;
    }
    // Per item: tried (an item that fails is not tried again), and rebuilt.
    std::vector<char> tried(size_t(batch.size()), 0);
    std::vector<char> rebuilt(size_t(batch.size()), 0);
    std::exception_ptr failure;
    try {
        failure = RebuildBatch(batch, transform, tried, rebuilt);
    } catch (...) {
        failure = std::current_exception();
    }
    QMutexLocker lock(&mLayer.mMutex);
    --mRebuilding;
    // Applied in the order rebuilt: one worker rebuilds a layer's items, so what it rebuilt for an
    // older view lands before what it rebuilds for the view that queued the items again.
    for (int i = 0; i < batch.size(); ++i)
        if (rebuilt[size_t(i)]) {
            mLayer.mFinishedItems.append(batch[i]);
            mFinishedTransforms.append(transform);
        }
    // After a failure the items not reached go back to the queue, in their order, unless the view
    // changed meanwhile and queued what it shows afresh.
    if (failure && sorting == mSorting)
        for (int i = batch.size() - 1; i >= 0; --i)
            if (!tried[size_t(i)])
                mLayer.mVisibleQueue.append(batch[i]);
    // The view rebuilt: the GUI thread applies it once, as soon as it can.
    const bool viewRebuilt =
        mLayer.mVisibleQueue.isEmpty() && mRebuilding == 0 && !mLayer.mFinishedItems.isEmpty() && !mViewRebuiltPosted;
    mViewRebuiltPosted = mViewRebuiltPosted || viewRebuilt;
    lock.unlock();
    if (viewRebuilt)
        PostViewRebuilt();
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

void LayerItemScheduler::ShowDrawingMessage() const
{
    mLayer.mView->ShowStatusMessage(QStringLiteral("Drawing layer..."), 2000);
}

void LayerItemScheduler::FinishRecalculating()
{
    if (!mLayer.mView)
        return;
    // The area of the applied items, repainted once: a scene told of each of a hundred thousand
    // items keeps a rectangle for each, and the view would map every one.
    QRectF applied;
    bool anyApplied = false;
    try {
        QMutexLocker lock(&mLayer.mMutex);
        if (!mLayer.mFinishedItems.isEmpty())
            ShowDrawingMessage();
        for (int i = 0; i < mLayer.mFinishedItems.size(); ++i) {
            MGraphicsBase* item = mLayer.mFinishedItems[i];
            item->ApplyTransform(mFinishedTransforms[i]);
            const QRectF area = item->GetSceneBoundingRect();
            applied = anyApplied ? MLayer::UniteRects(applied, area) : area;
            anyApplied = true;
        }
        mLayer.mFinishedItems.clear();
        mFinishedTransforms.clear();
    } catch (...) {
        // A timer's slot: reported here, with the layer's mutex already released.
        ErrorReporting::Report(std::current_exception(),
                               ErrorReporting::CommandFailureText(QStringLiteral("finishing object rescaling")));
    }
    if (anyApplied)
        mLayer.mView->RepaintItemArea(applied);
}

void LayerItemScheduler::PostViewRebuilt()
{
    // Runs on the GUI thread, the layer's; dropped with the layer, which stops the worker first.
    QMetaObject::invokeMethod(
        &mLayer, [this] { ApplyRebuiltView(); }, Qt::QueuedConnection);
}

void LayerItemScheduler::ApplyRebuiltView()
{
    {
        QMutexLocker lock(&mLayer.mMutex);
        mViewRebuiltPosted = false;
    }
    // The timer is stopped while items are cleared or removed, and by whoever applies the items
    // itself; otherwise the view is applied and repainted now, not up to a tick later.
    if (mLayer.mTimer.isActive())
        FinishRecalculating();
}

void LayerItemScheduler::SortItemsByVisibility()
{
    LayerCanvasHost* canvas = mLayer.mView;
    if (!canvas)
        return;
    const QGraphicsView* view = canvas->GetHostView();
    const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
    const QTransform transform = view->transform();
    const qint64 time = mLayer.GetTime();
    bool startNow = false;
    try {
        QMutexLocker lock(&mLayer.mMutex);
        // Scroll bars that come with a zoom narrow the view just after it was sorted: what it shows
        // now is among the items already queued or rebuilt, and the worker goes on undisturbed.
        if (mSortValid && transform == mTransform && time == mSortTime && mVisibleRect.contains(visible))
            return;
        mSortValid = true;
        mSortTime = time;
        mTransform = transform;
        mVisibleRect = visible;
        // Never 0, which no item in view carries.
        if (++mSorting == 0)
            mSorting = 1;
        for (MGraphicsBase* item : qAsConst(mLayer.mVisibleItems))
            item->SetQueued(false);
        const QVector<MGraphicsBase*> inView = mIndex.ItemsMeeting(visible, time);
        for (MGraphicsBase* item : inView) {
            item->SetQueued(true);
            item->SetViewStamp(mSorting);
        }
        mLayer.mVisibleQueue = Reversed(inView);
        mLayer.mVisibleItems = inView;
        // The items that left the view are found by the worker, among those holding geometry.
        mReleaseCursor = 0;
        mReleasePending = !mHolding.isEmpty();
        mLayer.mVisibleQueue.squeeze();
        mLayer.mVisibleItems.squeeze();
        // A burst of wheel or scroll steps, each within kStartDelay of the one before, re-sorts
        // each time and wakes the worker kStartDelay later, so that it works on a later state
        // than the step's. A single change wakes it at once; the sorting for the scroll bars that
        // a change brings or takes away continues that change.
        if (!canvas->IsSettlingScrollBars())
            mStartDelayed = mSinceSorting.isValid() && mSinceSorting.elapsed() < kStartDelay;
        mSinceSorting.start();
        if (mStartDelayed)
            QTimer::singleShot(kStartDelay, &mLayer, &MLayer::startObjectRecalculating);
        else
            startNow = true;
    } catch (const std::bad_alloc&) {
        mLayer.ClearItems();
        throw;
    }
    // Outside the layer's mutex, which is never held with the worker's own.
    if (startNow)
        StartOrWake();
}

void LayerItemScheduler::SetGraphicsItems(const QVector<QVector<MGraphicsBase*>>& items)
{
    mLayer.ClearItems();
    {
        QMutexLocker lock(&mLayer.mMutex);
        mLayer.mItems = items;
        mSortValid = false;
    }
    if (mLayer.mView)
        for (const QVector<MGraphicsBase*>& group : items)
            for (MGraphicsBase* item : group)
                mLayer.mView->GetItemScene()->addItem(GraphicsItem(item));
    mLayer.UpdateBoundingRect();
    mIndex.Build(items);
    mDrawIndex.Build(items, LayerItemIndex::AllItems);
    StartOrWake();
    mLayer.mTimer.start(kFinishInterval);
}

void LayerItemScheduler::SetView(LayerCanvasHost* canvas)
{
    VELT_ASSERT(canvas);
    if (mLayer.mView)
        for (const QVector<MGraphicsBase*>& group : mLayer.mItems)
            for (MGraphicsBase* item : group)
                mLayer.mView->GetItemScene()->removeItem(GraphicsItem(item));
    mLayer.mView = canvas;
    const QTransform transform = canvas->GetHostView()->transform();
    QMutexLocker lock(&mLayer.mMutex);
    mSortValid = false;
    mTransform = transform;
    try {
        for (const QVector<MGraphicsBase*>& group : mLayer.mItems)
            for (MGraphicsBase* item : group) {
                if (item->RebuildsForView())
                    MarkHolding(item);
                item->Recalculate(transform);
                canvas->GetItemScene()->addItem(GraphicsItem(item));
            }
    } catch (const std::bad_alloc&) {
        // The scene gives the items back, so that it never deletes what the layer owns.
        for (const QVector<MGraphicsBase*>& group : mLayer.mItems)
            for (MGraphicsBase* item : group)
                if (GraphicsItem(item)->scene() == canvas->GetItemScene())
                    canvas->GetItemScene()->removeItem(GraphicsItem(item));
        throw;
    }
}

void LayerItemScheduler::ClearItems()
{
    mLayer.StopHelperThread();
    {
        QMutexLocker lock(&mLayer.mMutex);
        EmptyQueues();
        mHolding.clear();
        mIndex.Clear();
        mDrawIndex.Clear();
        for (const QVector<MGraphicsBase*>& group : qAsConst(mLayer.mItems))
            qDeleteAll(group);
        mLayer.mItems.clear();
    }
    mLayer.mItemRect = QRectF(0, 0, 0, 0);
}

void LayerItemScheduler::RemoveObjects(const QSet<int>& objectIndices)
{
    mLayer.StopHelperThread();
    QList<int> indices = objectIndices.values();
    // Descending, so that removing a group does not move the groups still to go.
    std::sort(indices.begin(), indices.end(), std::greater<int>());
    {
        QMutexLocker lock(&mLayer.mMutex);
        EmptyQueues();
        bool heldGeometry = false;
        for (int index : indices) {
            if (index < 0 || index >= mLayer.mItems.size())
                continue;
            for (MGraphicsBase* item : qAsConst(mLayer.mItems[index])) {
                if (item->HoldsGeometry()) {
                    // Cleared here, so that the filter below drops it before it is deleted.
                    heldGeometry = true;
                    item->SetHoldsGeometry(false);
                }
            }
        }
        if (heldGeometry)
            mHolding.erase(std::remove_if(mHolding.begin(), mHolding.end(),
                                          [](MGraphicsBase* item) { return !item->HoldsGeometry(); }),
                           mHolding.end());
        for (int index : indices) {
            if (index < 0 || index >= mLayer.mItems.size())
                continue;
            qDeleteAll(mLayer.mItems[index]);
            mLayer.mItems.remove(index);
        }
        for (int group = 0; group < mLayer.mItems.size(); ++group)
            for (MGraphicsBase* item : qAsConst(mLayer.mItems[group]))
                item->SetObjectId(group);
        mIndex.Build(mLayer.mItems);
        mDrawIndex.Build(mLayer.mItems, LayerItemIndex::AllItems);
    }
    mLayer.UpdateBoundingRect();
    StartOrWake();
    mLayer.mTimer.start(kFinishInterval);
}

void LayerItemScheduler::ForgetItems()
{
    mThread.Stop();
    QMutexLocker lock(&mLayer.mMutex);
    // The queues would point at the items the scene deleted.
    EmptyQueues();
    mHolding.clear();
    mIndex.Clear();
    mDrawIndex.Clear();
    mLayer.mItems.clear();
}

void LayerItemScheduler::ItemsToDraw(const QRectF& rect, const QSizeF& reach, QVector<MGraphicsBase*>& items) const
{
    items += mDrawIndex.ItemsMeeting(Widened(rect, reach), mLayer.GetTime());
}

QVector<MGraphicsBase*> LayerItemScheduler::ItemsToPick(const QRectF& rect, const QSizeF& reach) const
{
    return mDrawIndex.Candidates(Widened(rect, reach));
}

bool LayerItemScheduler::RefreshItems()
{
    if (!mLayer.IsVisible())
        return false;
    if (mLayer.mItems.isEmpty())
        return true;
    const qint64 time = mLayer.GetTime();
    const LayerLook look = mLayer.GetLayerLook();
    const MAttributes* attributes = mLayer.GetAttributes();
    for (const QVector<MGraphicsBase*>& group : qAsConst(mLayer.mItems))
        for (MGraphicsBase* item : group)
            if (item->ExistsAtTime(time)) {
                item->ApplyLook(look, attributes);
                GraphicsItem(item)->show();
            }
    return true;
}

void LayerItemScheduler::UpdateBoundingRect()
{
    const QVector<QVector<MGraphicsBase*>>& groups = mLayer.mItems;
    const LayerKind* kind = mLayer.GetKind();
    if (!kind || !kind->DrawsMarkers()) {
        QRectF rect(0, 0, 0, 0);
        bool first = true;
        for (const QVector<MGraphicsBase*>& group : groups) {
            for (MGraphicsBase* item : group) {
                // The first item of the first group replaces the start; an empty first group
                // leaves (0, 0) in the union.
                rect = first ? item->GetSceneBoundingRect() : MLayer::UniteRects(rect, item->GetSceneBoundingRect());
                first = false;
            }
            first = false;
        }
        mLayer.mItemRect = rect;
        return;
    }
    double left = HUGE_VAL, right = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
    for (const QVector<MGraphicsBase*>& group : groups)
        for (MGraphicsBase* item : group) {
            const QPointF position = GraphicsItem(item)->pos();
            left = std::min(left, position.x());
            right = std::max(right, position.x());
            top = std::min(top, position.y());
            bottom = std::max(bottom, position.y());
        }
    mLayer.mItemRect = QRectF(left, top, right - left, bottom - top);
}
