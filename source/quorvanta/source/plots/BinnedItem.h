#pragma once
// One time stamp of a histogram layer drawn and picked by one item from arrays: the objects of
// each of its bins (one run of ids per bin) and how many of them are selected. The bars of a
// histogram and the cells of a two-dimensional one are such items; the layer moves objects
// between their bins' selected counts and asks them which bins a rectangle meets.

#include "layers/MGraphicsBase.h"

#include <QGraphicsItem>
#include <QVector>

class BinnedItem : public MGraphicsBase, public QGraphicsItem
{
public:
    // offsets holds one entry more than there are bins: the ids of bin b are
    // ids[offsets[b]] .. ids[offsets[b + 1] - 1].
    BinnedItem(const timeRange& range, MLayer* layer, int stamp, const QRectF& bounds, const QVector<int>& offsets,
               const QVector<int>& ids);

    QGraphicsItem* AsGraphicsItem() override { return this; }
    QRectF GetSceneBoundingRect() const override { return mBounds; }
    QRectF boundingRect() const override { return mBounds; }
    void Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    int BinCount() const { return mOffsets.size() - 1; }
    int Count(int bin) const { return mOffsets[bin + 1] - mOffsets[bin]; }
    int Selected(int bin) const { return mSelected[bin]; }
    void SetSelected(const QVector<int>& perBin);
    void AddSelected(int bin, int delta) { mSelected[bin] += delta; }
    QVector<unsigned> IdsOf(int bin) const;
    const QVector<int>& Ids() const { return mIds; }
    const QVector<int>& Offsets() const { return mOffsets; }

    // The bins whose drawn shapes meet the scene rectangle (closed on every side), in bin order.
    virtual QVector<int> BinsMeeting(const QRectF& rect) const = 0;

protected:
    QVector<int> mOffsets;
    QVector<int> mIds;
    QVector<int> mSelected;
};
