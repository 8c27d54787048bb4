#include "plots/HistogramAxis.h"

#include "velt_error.h"

#include <cmath>

namespace {

double Margin(double bound) { return std::pow(10.0, std::trunc(std::log10(std::fabs(bound))) - 15.0); }

} // namespace

void HistogramAxis::WidenDataBounds(double& minimum, double& maximum)
{
    if (minimum == maximum) {
        minimum -= 1.0;
        maximum += 1.0;
        return;
    }
    if (minimum != 0.0)
        minimum -= Margin(minimum);
    if (maximum != 0.0)
        maximum += Margin(maximum);
}

HistogramAxis::HistogramAxis(double minimum, double maximum, int binCount)
    : mMinimum(minimum), mMaximum(maximum), mBinCount(binCount), mWidth((maximum - minimum) / binCount)
{
    VELT_ASSERT(IsValidBinCount(binCount));
    // A single bin then spans the whole range instead of only its lowest part.
    if (minimum == maximum || !(mWidth >= 1e-13)) {
        mBinCount = 1;
        mWidth = maximum - minimum;
    }
}

bool HistogramAxis::MakeQuantileBins(const QList<double>& ascending)
{
    QMap<quantile, int> bins;
    if (!CalculateQuantileClasses(ascending, bins, mBinCount))
        return false;
    mQuantiles = bins;
    return true;
}

int HistogramAxis::BinOf(double value) const
{
    if (!Holds(value))
        return -1;
    if (!mQuantiles.isEmpty()) {
        const auto found = mQuantiles.constFind(quantile(value));
        VELT_ASSERT(found != mQuantiles.constEnd());
        return found.value();
    }
    if (mBinCount == 1)
        return 0;
    // A value at the upper bound, or one that rounding carries past the last bin, is in the last bin.
    const double bin = std::trunc((value - mMinimum) / mWidth);
    return bin < mBinCount ? int(bin) : mBinCount - 1;
}

double HistogramAxis::DrawnLower(int bin) const { return mMinimum + bin * mWidth - (bin == 0 ? mWidth / 2 : 0.0); }

double HistogramAxis::DrawnUpper(int bin) const
{
    return mMinimum + (bin + 1) * mWidth + (bin == mBinCount - 1 ? mWidth / 2 : 0.0);
}
