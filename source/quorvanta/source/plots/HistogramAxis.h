#pragma once
// One axis of a two-dimensional histogram: its bounds and bins, either of equal width or quantile
// bins of the values that fall within the bounds. A value belongs to the axis when it is a finite
// number within the bounds, both ends included.

#include "quantiles.h"

#include <QList>
#include <QMap>

class HistogramAxis
{
public:
    // The bin counts a histogram may ask for along one axis.
    static constexpr int MaximumBinCount = 1000;
    static bool IsValidBinCount(int count) { return count >= 1 && count <= MaximumBinCount; }

    // Bounds taken from the data's smallest and largest values: each bound that is not 0 moves out
    // by 10^(k - 15), k the integral part of the base-10 logarithm of its magnitude, so that the
    // largest value lies inside the last bin; equal values move out by 1 each way, so that the bins
    // have a width.
    static void WidenDataBounds(double& minimum, double& maximum);

    // Equal bins between the bounds. Bounds with no room for the requested count (equal, or bins
    // narrower than 1e-13) give a single bin spanning them. The count must be valid.
    HistogramAxis(double minimum, double maximum, int binCount);

    double Minimum() const { return mMinimum; }
    double Maximum() const { return mMaximum; }
    int BinCount() const { return mBinCount; }
    // The width of one drawn bin, quantile bins being drawn as wide as equal ones.
    double BinWidth() const { return mWidth; }

    bool Holds(double value) const { return value >= mMinimum && value <= mMaximum; }

    // Replaces the equal bins by quantile bins of the ascending values, which the axis must hold.
    // False, leaving the equal bins, when there are fewer distinct values than bins.
    bool MakeQuantileBins(const QList<double>& ascending);
    bool HasQuantileBins() const { return !mQuantiles.isEmpty(); }
    const QMap<quantile, int>& QuantileBins() const { return mQuantiles; }

    // The bin of a value that the axis holds; -1 for one it does not hold.
    int BinOf(double value) const;

    // The edges of bin i as drawn: the outer bins reach half a bin beyond the bounds.
    double DrawnLower(int bin) const;
    double DrawnUpper(int bin) const;

private:
    double mMinimum;
    double mMaximum;
    int mBinCount;
    double mWidth;
    QMap<quantile, int> mQuantiles;
};
