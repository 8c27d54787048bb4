#pragma once
// The layer of a histogram's bars over one geography: one set of bars per time stamp of the
// dataset, built once, of which the set of the layer's time shows. It knows for every object the
// bin of the shown bar that counts it, so that a selection made anywhere changes only the counts
// of the bins of the objects whose selection changed; clicks and rubber bands select whole bins in
// the geography's shared selection. The same layer holds the cells of a two-dimensional histogram,
// one grid per time stamp of its two datasets, whose cells are its bins.

#include "DataId.h"
#include "layers/MGeoLayer.h"
#include "plots/HistogramBins.h"

#include <QVector>

class BinnedItem;
class HistogramBars;
class HistogramCells;

class MHistogramLayer : public MGeoLayer
{
    Q_OBJECT

public:
    MHistogramLayer(MGeoData* geography, const DataId& dataset);
    // The layer of a two-dimensional histogram's cells over the horizontal and vertical datasets,
    // with the cells' dataset (invalid for proportions) and the bin rule.
    MHistogramLayer(MGeoData* geography, const DataId& horizontal, const DataId& vertical, const DataId& cellData,
                    bool equalIntervals);

    DataId GetDataId() const { return mDataId; }
    // Replaces the bars by one set per stamp (in stamp order) and takes the bounds they span.
    void SetBars(const QVector<HistogramBars*>& bars, const QRectF& bounds);
    // The shown set of bars, null when none is shown.
    HistogramBars* ShownBars() const;
    const QVector<HistogramBars*>& AllBars() const { return mBars; }
    // Replaces the bars or cells by the cells of each stamp (in stamp order) and takes their bounds.
    void SetCells(const QVector<HistogramCells*>& cells, const QRectF& bounds);
    HistogramCells* ShownCells() const;
    const QVector<HistogramCells*>& AllCells() const { return mCells; }
    DataId GetHorizontalDataId() const { return mHorizontal; }
    DataId GetVerticalDataId() const { return mVertical; }
    DataId GetCellDataId() const { return mCellData; }
    bool GetEqualIntervals() const { return mEqualIntervals; }
    void SetTimeSpan(const TimeStamp& span) { mTimeSpan = span; }

    // Selects or deselects the objects of the shown bar of the bin; false when no bar of the bin shows.
    bool SelectBin(int bin, bool state);
    // The bin of the shown bar that counts the object, -1 when none does.
    int GetObjectBin(int objectId) const
    {
        return objectId >= 0 && objectId < mObjectBins.size() ? mObjectBins[objectId] : -1;
    }

    // The time of the bars shown last; before any, the window's.
    qint64 GetTime() override { return mTimeShown ? mShownTime : MGeoLayer::GetTime(); }
    bool UpdateView() override;
    bool UpdateTime(qint64 time) override;
    int GetObjectCount() const override { return mObjectBins.size(); }
    bool SelectAtPoint(const QPointF& worldPoint, bool add) override;
    bool SelectInRects(const QRectF& current, const QRectF& previous, bool add) override;
    bool ObjectsWillBeRemoved(const QSet<int>&) override { return false; }
    bool ObjectsWereRemoved(const QSet<int>& objectIndices) override;
    // The sum of the selected counts of the shown bars.
    int GetSelectedCount() override;
    bool HasSelection() override { return GetSelectedCount() > 0; }
    bool UpdateObjectItems(int) override { return false; }
    // The record is the geography layer's; the bars are counted again when the graph is read.
    int GetSerialId() const override { return Tag("gelr"); }

protected slots:
    // Moves the objects whose selection changed between the selected and unselected counts of
    // their bins.
    void AttributeChanged(const changedAttributes& change) override;

private:
    // Counts the selected objects of the shown bars anew.
    void RecountSelection();
    void RepaintShown();
    // The bins under the scene rectangle of the shown bars.
    QVector<int> BinsIn(const QRectF& rect) const;
    void SetItems(const QVector<BinnedItem*>& items, const QRectF& bounds);

    DataId mDataId;
    DataId mHorizontal;
    DataId mVertical;
    DataId mCellData;
    bool mEqualIntervals = false;
    QVector<int> mObjectBins;
    QVector<HistogramBars*> mBars;
    QVector<HistogramCells*> mCells;
    QVector<BinnedItem*> mItems;
    BinnedItem* mShown = nullptr;
    bool mTimeShown = false;
    qint64 mShownTime = 0;
};
