#pragma once
// The bars of one time stamp of a histogram, drawn and picked by one item from arrays: each bin's
// count, how many of its objects are selected, and its objects' ids (one run of ids per bin). A
// bar stands on the bin from height 0 up to its count, with its foot reaching below the plot; its
// selected share fills its lower part in the layer's selection colour.

#include "plots/BinnedItem.h"
#include "plots/HistogramBins.h"

#include <QColor>
#include <QVector>

class HistogramBars : public BinnedItem
{
public:
    // offsets holds bins.count + 1 entries: the ids of bin b are ids[offsets[b]] .. ids[offsets[b + 1] - 1].
    HistogramBars(const timeRange& range, MLayer* layer, int stamp, const HistogramBins& bins, double top,
                  const QVector<int>& offsets, const QVector<int>& ids);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    const HistogramBins& Bins() const { return mBins; }
    double LowerBound(int bin) const { return mBins.Break(bin); }
    double UpperBound(int bin) const { return mBins.Break(bin + 1); }

    // The bar's rectangle: the outer bars reach half a bin beyond the range.
    QRectF BarRect(int bin) const;
    // The bins whose bars meet the scene rectangle, in bin order; the bars' own grid, one bin
    // wide, finds them without a scene query.
    QVector<int> BinsMeeting(const QRectF& rect) const override;

    static const QColor kFill;

private:
    HistogramBins mBins;
    double mTop;
};
