/*
 * Draws binned data as bars or cells and links the selection of objects to the bins that hold
 * them. SetBars or SetCells installs the items, but nothing counts as shown until UpdateTime finds
 * the visible one, maps each object to its bin and recounts. From then on a click or a dragged
 * rectangle turns into bins, SelectBin writes their objects to the shared attributes, and
 * AttributeChanged adjusts the bin counts. Both selection methods finish by updating the linked
 * views.
 */
#include "plots/MHistogramLayer.h"

#include "layers/LayerCanvasHost.h"
#include "plots/HistogramBars.h"
#include "plots/HistogramCells.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MSingleColorScheme.h"

#include "MAttributes.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "velt_error.h"

#include <QGraphicsView>

namespace {

constexpr int kSelected = 1;

} // namespace

MHistogramLayer::MHistogramLayer(MGeoData* geography, const DataId& dataset)
    : MGeoLayer(geography, Polygons), mDataId(dataset)
{
    const MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    // One entry for each object, indexed by object id, with -1 for an object in no bin. Without a
    // data source the list is empty.
    mObjectBins.fill(-1, source ? int(source->GetObjectCount()) : 0);
    SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(HistogramBars::kFill, 1, 1), DataId()));
    TimeStamp bounds;
    if (source && source->GetTimeBounds(dataset, bounds))
        mTimeSpan = bounds;
}

MHistogramLayer::MHistogramLayer(MGeoData* geography, const DataId& horizontal, const DataId& vertical,
                                 const DataId& cellData, bool equalIntervals)
    : MHistogramLayer(geography, DataId())
{
    mHorizontal = horizontal;
    mVertical = vertical;
    mCellData = cellData;
    mEqualIntervals = equalIntervals;
}

void MHistogramLayer::SetBars(const QVector<HistogramBars*>& bars, const QRectF& bounds)
{
    // Clearing the other typed list leaves only one kind of item at a time. The typed list and
    // mItems point to the same objects.
    mCells.clear();
    mBars = bars;
    SetItems(QVector<BinnedItem*>(bars.begin(), bars.end()), bounds);
}

void MHistogramLayer::SetCells(const QVector<HistogramCells*>& cells, const QRectF& bounds)
{
    mBars.clear();
    mCells = cells;
    SetItems(QVector<BinnedItem*>(cells.begin(), cells.end()), bounds);
}

HistogramBars* MHistogramLayer::ShownBars() const { return dynamic_cast<HistogramBars*>(mShown); }

HistogramCells* MHistogramLayer::ShownCells() const { return dynamic_cast<HistogramCells*>(mShown); }

void MHistogramLayer::SetItems(const QVector<BinnedItem*>& items, const QRectF& bounds)
{
    // Forgetting the shown item makes the next UpdateTime see a change and rebuild the bins, which
    // are reset to -1 below. Until then clicks select nothing and the selected count is 0.
    mShown = nullptr;
    mItems = items;
    QVector<QVector<MGraphicsBase*>> groups;
    groups.reserve(items.size());
    for (BinnedItem* set : items)
        groups.append({ set });
    SetGraphicsItems(groups);
    mItemRect = bounds;
    // What the canvas fits when it recomputes its world from its layers.
    if (!bounds.isEmpty())
        mBounds = Rect2D { bounds.left(), bounds.right(), bounds.top(), bounds.bottom() };
    mObjectBins.fill(-1);
}

bool MHistogramLayer::UpdateTime(qint64 time)
{
    if (!mView)
        return false;
    mTimeShown = true;
    mShownTime = time;
    // The base call comes first because the search below goes by the visibility of the items.
    MGeoLayer::UpdateTime(time);
    BinnedItem* shown = nullptr;
    for (BinnedItem* set : qAsConst(mItems))
        if (set->isVisible()) {
            shown = set;
            break;
        }
    if (shown != mShown) {
        mShown = shown;
        mObjectBins.fill(-1);
        if (shown) {
            // The ids of bin b lie from offsets[b] up to, but not including, offsets[b + 1], so
            // there is one more offset than there are bins. Offsets 0, 2, 5 with ids 4, 1, 0, 2, 3
            // put objects 4 and 1 in bin 0 and the others in bin 1.
            const QVector<int>& offsets = shown->Offsets();
            const QVector<int>& ids = shown->Ids();
            for (int b = 0; b < shown->BinCount(); ++b)
                for (int i = offsets[b]; i < offsets[b + 1]; ++i)
                    if (ids[i] >= 0 && ids[i] < mObjectBins.size())
                        mObjectBins[ids[i]] = b;
        }
        RecountSelection();
    }
    return true;
}

void MHistogramLayer::RecountSelection()
{
    if (!mShown)
        return;
    QVector<int> perBin(mShown->BinCount(), 0);
    if (MAttributes* attributes = GetAttributes())
        for (unsigned id : attributes->GetIdsByState(kSelected, true)) {
            const int bin = GetObjectBin(int(id));
            if (bin >= 0)
                ++perBin[bin];
        }
    mShown->SetSelected(perBin);
    RepaintShown();
}

void MHistogramLayer::RepaintShown()
{
    if (mShown)
        mShown->update();
    if (mView && mShown)
        mView->RepaintItemArea(mShown->GetSceneBoundingRect());
}

void MHistogramLayer::AttributeChanged(const changedAttributes& change)
{
    if (change.attribute != kSelected)
        return;
    if (mShown) {
        // An empty id list with layerData set names no objects, so the counts are rebuilt.
        // Otherwise each listed id moves its bin by one, which stays right only if the list holds
        // just objects whose state really changed.
        if (change.ids.isEmpty() && change.layerData) {
            RecountSelection();
        } else {
            const int delta = change.state ? 1 : -1;
            for (uint id : change.ids) {
                const int bin = GetObjectBin(int(id));
                if (bin >= 0)
                    mShown->AddSelected(bin, delta);
            }
            RepaintShown();
        }
    }
    if (mView)
        mView->AnnounceSelectionChange();
}

bool MHistogramLayer::UpdateView()
{
    // The counts follow every change as it is announced; the linked views only ask for a repaint.
    RepaintShown();
    mPendingChanges.clear();
    return true;
}

int MHistogramLayer::GetSelectedCount()
{
    // Summed over the bins, so a selected object that lies in no bin is not counted.
    int count = 0;
    if (mShown)
        for (int b = 0; b < mShown->BinCount(); ++b)
            count += mShown->Selected(b);
    return count;
}

bool MHistogramLayer::SelectBin(int bin, bool state)
{
    VELT_ASSERT_MSG(!mShown || bin < mShown->BinCount(), "bin < mGraphicsObjects.size()");
    MAttributes* attributes = GetAttributes();
    if (!mShown || bin < 0 || !attributes)
        return false;
    attributes->SetAttributeIds(kSelected, mShown->IdsOf(bin), state);
    return true;
}

QVector<int> MHistogramLayer::BinsIn(const QRectF& rect) const
{
    return mShown ? mShown->BinsMeeting(rect) : QVector<int>();
}

bool MHistogramLayer::SelectAtPoint(const QPointF& worldPoint, bool add)
{
    const QGraphicsView* view = mView ? mView->GetHostView() : nullptr;
    if (!view)
        return false;
    // The 2 x 2 pixel square at the point.
    const QPoint pixel = view->mapFromScene(worldPoint);
    // QRect includes both corner points, so pixel (10, 20) covers x 9 to 10 and y 19 to 20.
    const QRectF area = view->mapToScene(QRect(QPoint(pixel.x() - 1, pixel.y() - 1), pixel)).boundingRect();
    const QVector<int> bins = BinsIn(area);
    // Clearing has to come before the new bin is selected. A click beside all bars without add
    // therefore just clears the selection.
    if (!add)
        ClearViewSelection();
    // Of two bars that share the edge under the point, the later one lies on top.
    if (!bins.isEmpty())
        SelectBin(bins.last(), true);
    UpdateLinkedViews();
    return true;
}

bool MHistogramLayer::SelectInRects(const QRectF& current, const QRectF& previous, bool add)
{
    const QVector<int> now = BinsIn(current);
    for (int bin : now)
        SelectBin(bin, true);
    // Bins that the rectangle has left are deselected: going from bins 2, 3, 4 to 3, 4, 5 selects
    // 5 and drops 2. With add they stay selected.
    if (!add)
        for (int bin : BinsIn(previous))
            if (!now.contains(bin))
                SelectBin(bin, false);
    UpdateLinkedViews();
    return true;
}

bool MHistogramLayer::ObjectsWereRemoved(const QSet<int>& objectIndices)
{
    // Later objects move down to close the gaps, as the list is indexed by object: bins 0, 1, 1, 2
    // without object 1 become 0, 1, 2.
    QVector<int> kept;
    kept.reserve(mObjectBins.size());
    for (int i = 0; i < mObjectBins.size(); ++i)
        if (!objectIndices.contains(i))
            kept.append(mObjectBins[i]);
    mObjectBins = kept;
    return true;
}
