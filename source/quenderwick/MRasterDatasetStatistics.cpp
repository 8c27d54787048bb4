// Statistics, class breaks and value checks of MRasterDataset.

#include "MRasterDataset.h"

#include "HalfFloat.h"
#include "JenksBreaks.h"
#include "MRasterObservation.h"
#include "RasterMissingRule.h"
#include "Statistics.h"
#include "VELT_Progress.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

namespace {

// Computes statistics, class breaks and checks for a raster dataset from two sources: the pixels
// of its images and the value counts in mFrequencies. Pixel work goes through VisitPresentPixels,
// which feeds an Extremes, a sum of squares or a list of values. Results are kept in mStatistics,
// which const methods also fill, and the deviation of an image needs its mean to be there first.
// Class breaks and IsValid use only the counts, so they follow the last load, rebuild or update of
// those, while HasMissing asks the counts first and then the images.
const int DecimalType = 256;
const int SignedType = 512;
const int UnsignedType = 1024;
const int BooleanType = 2048;

// Calls visit(value) for every pixel of a checked-out image that is not missing and, for decimals,
// is finite: decimal pixels as double, signed ones as qint64, the others as quint64. Bit depths
// that the kind does not have are passed over.
template <typename F>
void VisitPresentPixels(const MRasterObservation& image, int dataType, int bitDepth, const MissingFlag& missing,
                        F visit)
{
    const char* data = image.GetData();
    const qint64 imagePixels = qint64(image.Rows()) * image.Columns();
    const auto walk = [&](auto element, auto take) {
        using T = decltype(element);
        // The smaller of grid size and buffer size bounds the walk, so a short buffer is not
        // overrun: a 10 by 10 image with 150 bytes of 16-bit pixels gives 75 visits, not 100.
        const qint64 pixels = std::min(imagePixels, qint64(image.GetByteLength()) / qint64(sizeof(T)));
        for (qint64 p = 0; p < pixels; ++p) {
            T raw;
            // Copying the bytes avoids assuming that the buffer is aligned for T.
            std::memcpy(&raw, data + p * qint64(sizeof(T)), sizeof(T));
            // The test is made on the stored element, before any conversion, so a half float is
            // compared as its 16-bit pattern.
            if (!RasterMissingRule::IsMissing(raw, missing))
                take(raw);
        }
    };
    const auto decimal = [&](auto raw) {
        if (std::isfinite(raw))
            visit(double(raw));
    };
    const auto integer = [&](auto raw) {
        if constexpr (std::is_signed_v<decltype(raw)>)
            visit(qint64(raw));
        else
            visit(quint64(raw));
    };
    if (dataType == DecimalType) {
        switch (bitDepth) {
        case 16:
            walk(quint16(), [&](quint16 raw) {
                // A half whose conversion reports a nonzero result is skipped; the others still
                // pass the finite test in decimal.
                float value = 0.0f;
                if (ConvertHalfToFloat(&raw, &value) == 0)
                    decimal(value);
            });
            break;
        case 32: walk(float(), decimal); break;
        case 64: walk(double(), decimal); break;
        }
        return;
    }
    // Kinds other than decimal and signed are read as unsigned.
    const bool isSigned = dataType == SignedType;
    switch (bitDepth) {
    case 8: isSigned ? walk(qint8(), integer) : walk(quint8(), integer); break;
    case 16: isSigned ? walk(qint16(), integer) : walk(quint16(), integer); break;
    case 32: isSigned ? walk(qint32(), integer) : walk(quint32(), integer); break;
    case 64: isSigned ? walk(qint64(), integer) : walk(quint64(), integer); break;
    }
}

// Raises the error of a pixel kind whose pixels the statistics cannot read; false for a boolean
// dataset, which has no statistics.
bool ReadableKind(int dataType, int bitDepth)
{
    if (dataType == BooleanType)
        return false;
    if (dataType == DecimalType) {
        VELT_ASSERT_MSG(bitDepth == 16 || bitDepth == 32 || bitDepth == 64, "Invalid raster data type");
        return true;
    }
    VELT_ASSERT_MSG(bitDepth == 8 || bitDepth == 16 || bitDepth == 32 || bitDepth == 64, "Invalid bit depth");
    return true;
}

// Count, sum and extremes of the values of one pixel kind.
struct Extremes
{
    qint64 count = 0;
    double sum = 0.0;
    // Each low starts at the top of its range and each high at the bottom, so the first value
    // replaces both: a first signed value of -5 becomes low and high. With a count of 0 these
    // starting values mean nothing, so callers test count before using them.
    double lowDecimal = std::numeric_limits<double>::infinity();
    double highDecimal = -std::numeric_limits<double>::infinity();
    // Integers keep extremes of their own type because a double has 53 significant bits:
    // 9007199254740993 would come back as 9007199254740992. The sum is still a double, so the mean
    // of such values is rounded.
    qint64 lowSigned = std::numeric_limits<qint64>::max();
    qint64 highSigned = std::numeric_limits<qint64>::min();
    quint64 lowUnsigned = std::numeric_limits<quint64>::max();
    quint64 highUnsigned = 0;

    void Add(double v)
    {
        Count(double(v));
        lowDecimal = std::min(lowDecimal, v);
        highDecimal = std::max(highDecimal, v);
    }
    void Add(qint64 v)
    {
        Count(double(v));
        lowSigned = std::min(lowSigned, v);
        highSigned = std::max(highSigned, v);
    }
    void Add(quint64 v)
    {
        Count(double(v));
        lowUnsigned = std::min(lowUnsigned, v);
        highUnsigned = std::max(highUnsigned, v);
    }
    void Count(double v)
    {
        ++count;
        sum += v;
    }
    // The data type must be the one the pixels were visited with, since it picks the pair of
    // extremes that Add filled.
    MDatum Minimum(int dataType) const
    {
        if (dataType == DecimalType)
            return MDatum(lowDecimal);
        if (dataType == SignedType)
            return MDatum(static_cast<long long>(lowSigned));
        return MDatum(static_cast<unsigned long long>(lowUnsigned));
    }
    MDatum Maximum(int dataType) const
    {
        if (dataType == DecimalType)
            return MDatum(highDecimal);
        if (dataType == SignedType)
            return MDatum(static_cast<long long>(highSigned));
        return MDatum(static_cast<unsigned long long>(highUnsigned));
    }
};

} // namespace

bool MRasterDataset::CalcMinMaxMean(int realization, qint64 time) const
{
    // A static dataset keeps its one image under time 0, whatever time is asked for.
    if (mStatic)
        time = 0;
    if (!mRealizationData.contains(realization) || realization < 0)
        return false;
    const MRasterObservation* image = GetConstRasterInfo(realization, time);
    if (!image || !ReadableKind(mDataType, mBitDepth))
        return false;
    Extremes extremes;
    {
        MRasterObservation::CheckOutScope hold(*image);
        VisitPresentPixels(*image, mDataType, mBitDepth, mMissingFlag, [&](auto v) { extremes.Add(v); });
    }
    // An image with no present pixel stores nothing, which also avoids dividing by zero.
    if (extremes.count == 0)
        return false;
    DataSetStats stats;
    stats.mean = extremes.sum / double(extremes.count);
    stats.minimum = extremes.Minimum(mDataType);
    stats.maximum = extremes.Maximum(mDataType);
    stats.minMaxMeanValid = true;
    StoreTimeStats(realization, time, stats);
    return true;
}

// Pools the pixels of all images of the realization, so the mean is weighted by pixel count: three
// pixels of 2 in one image and one pixel of 6 in another give 12 / 4 = 3, not the 4 that averaging
// the image means would give.
bool MRasterDataset::CalcMinMaxMean(int realization) const
{
    if (realization < 0 || !ReadableKind(mDataType, mBitDepth))
        return false;
    // The list must reach this index before the reference below is taken.
    if (mStatistics.size() <= realization)
        mStatistics.resize(realization + 1);
    DataSetStats& stats = mStatistics[realization].globalStats;
    Extremes extremes;
    // An unknown realization yields an empty map here, so it ends in the zero-count branch.
    for (const MRasterObservation* image : mRealizationData.value(realization)) {
        MRasterObservation::CheckOutScope hold(*image);
        VisitPresentPixels(*image, mDataType, mBitDepth, mMissingFlag, [&](auto v) { extremes.Add(v); });
    }
    if (extremes.count == 0) {
        stats.minimum = MDatum();
        stats.maximum = MDatum();
        return false;
    }
    stats.minimum = extremes.Minimum(mDataType);
    stats.maximum = extremes.Maximum(mDataType);
    stats.mean = extremes.sum / double(extremes.count);
    stats.minMaxMeanValid = true;
    return true;
}

// Takes a second pass over the pixels, because the squared distances need the finished mean. The
// result is cached per time, and a later call returns it without touching the pixels.
bool MRasterDataset::GetStdDev(int realization, qint64 time, double& deviation) const
{
    if (!IsRealization(realization))
        return false;
    if (mStatic)
        time = 0;
    if (mStatistics.size() <= realization)
        mStatistics.resize(realization + 1);
    const TimeStamp key(time);
    if (!mStatistics[realization].timeStats.contains(key) && !CalcMinMaxMean(realization, time))
        return false;
    DataSetStats& stats = mStatistics[realization].timeStats[key];
    if (stats.stdDevValid) {
        deviation = stats.stdDev;
        return true;
    }
    const MRasterObservation* image = GetConstRasterInfo(realization, time);
    if (!image)
        return false;
    VELT_ASSERT_MSG(mDataType == DecimalType || mDataType == SignedType || mDataType == UnsignedType,
                    "Invalid raster type");
    // Called only for its bit depth check; the assertion above has already ruled out boolean data,
    // so the result is not needed.
    ReadableKind(mDataType, mBitDepth);
    qint64 count = 0;
    double squares = 0.0;
    {
        MRasterObservation::CheckOutScope hold(*image);
        VisitPresentPixels(*image, mDataType, mBitDepth, mMissingFlag, [&](auto v) {
            const double d = double(v) - stats.mean;
            ++count;
            squares += d * d;
        });
    }
    // The pixels may have gone since the mean was taken.
    if (count == 0)
        return false;
    // Divides by the count, not the count less one: 2, 4, 4, 4, 5, 5, 7, 9 have mean 5 and squares
    // 32, so the deviation is sqrt(32 / 8) = 2.
    stats.stdDev = std::sqrt(squares / double(count));
    stats.stdDevValid = true;
    deviation = stats.stdDev;
    return true;
}

// The realization argument is ignored, as the counts cover the whole dataset. After a rebuild that
// kept only part of the pixels, the lowest and highest breaks are those of the kept values.
QList<double> MRasterDataset::GetIntervalBreaks(int, int breakCount, ClassificationType method, bool showProgress) const
{
    WaitCursor busy;
    VELT_ASSERT_MSG(method == EqualIntervals || method == Quantiles || method == JenksIntervals,
                    "Invalid dataset type");
    const QList<double> values = mFrequencies.SortedValues(mDataType, mBitDepth, mMissingFlag);
    QList<double> breaks;
    if (values.isEmpty())
        return breaks;
    const double low = values.first();
    const double high = values.last();
    switch (method) {
    case EqualIntervals:
        // Five breaks from 0 to 100 give 0, 25, 50 and 75 here and 100 below. With a count of 1
        // the loop does not run, so nothing is divided by zero. Appending high itself keeps
        // rounding out of the last break.
        for (int i = 0; i < breakCount - 1; ++i)
            breaks.append(low + i * (high - low) / (breakCount - 1));
        breaks.append(high);
        return breaks;
    case Quantiles: return GetQuantileBreaks(breakCount, values);
    case JenksIntervals: {
        // Not passed to GetJenksBreaks, but it must live until that call has returned.
        std::unique_ptr<VELT_Progress> progress;
        if (showProgress)
            progress.reset(new VELT_Progress("Jenks classes", "Creating Jenks classes...", "Cancel"));
        return GetJenksBreaks(breakCount, values.toVector());
    }
    }
    return breaks;
}

bool MRasterDataset::IsValid() const { return mFrequencies.HasUsableValue(mDataType, mBitDepth, mMissingFlag); }

// Answers for the whole dataset; the realization argument is ignored.
bool MRasterDataset::HasMissing(int) const
{
    if (mMissingFlag.kind == 0)
        return false;
    const MDatum missing = RealizationRasterDataFrequencies::MissingDatum(mDataType, mBitDepth, mMissingFlag);
    if (missing.IsMissing())
        return false;
    if (GetDatumFrequency(missing) > 0)
        return true;
    // A rebuild of the maps leaves missing pixels out, so the images themselves are asked.
    const qint64 pixels = qint64(mRows) * qint64(mColumns);
    for (auto r = mRealizationData.constBegin(); r != mRealizationData.constEnd(); ++r) {
        for (const TimeStamp& stamp : r.value().keys()) {
            // On a grid of 100 by 50, a count of 4999 against 5000 pixels shows one missing, and
            // the first such image ends the search.
            if (GetDataCount(r.key(), stamp.timeInInterval()) < pixels)
                return true;
        }
    }
    return false;
}

bool MRasterDataset::IsNormalScoreDataset(qint64 time, int realization) const
{
    if (!IsRealization(realization) || mDataType != DecimalType)
        return false;
    if (mStatic)
        time = 0;
    DataSetStats stats;
    // The mean is tested first, which spares most other data the copy and sort: 0.000005 goes on,
    // 0.00002 is refused.
    if (!GetDataSetStats(realization, time, stats) || std::fabs(stats.mean) > 0.00001)
        return false;
    const MRasterObservation* image = GetConstRasterInfo(realization, time);
    if (!image)
        return false;
    QVector<double> values;
    {
        // The values are copied out, so the image is released before the sort.
        MRasterObservation::CheckOutScope hold(*image);
        VisitPresentPixels(*image, mDataType, mBitDepth, mMissingFlag, [&](auto v) { values.append(double(v)); });
    }
    std::sort(values.begin(), values.end());
    return LooksLikeNormalScores(values);
}
