// Statistics, class breaks and text widths of MVectorDataset.

#include "MVectorDataset.h"

#include "ContainerCheckOut.h"
#include "JenksBreaks.h"
#include "VELT_Progress.h"
#include "quantiles.h"
#include "velt_error.h"

#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <unordered_set>

namespace {

// Keeps NaN and the infinities out of statistics and breaks; one NaN would turn a whole sum into
// NaN.
bool Finite(double value) { return std::isfinite(value); }

// The length of a stamp; wide enough for the whole time axis.
__int128 Duration(const TimeStamp& stamp) { return __int128(stamp.endTime) - __int128(stamp.startTime); }

// Decimals that a value needs to keep its 15 significant digits, without trailing zeros.
int SignificantDecimals(double x)
{
    // For 0.125 the text is 1.25000000000000e-01: dropping the trailing zeros leaves 2 digits
    // after the point, and the exponent -1 makes 3 decimals. For 1500 it is 1 digit less an
    // exponent of 3, which the bound raises to 0.
    const QString text = QString::number(std::fabs(x), 'e', 14);
    const int e = text.indexOf(QLatin1Char('e'));
    const int exponent = text.mid(e + 1).toInt();
    int digits = e - 2; // after "d."
    while (digits > 0 && text.at(1 + digits) == QLatin1Char('0'))
        --digits;
    return qBound(0, digits - exponent, 15);
}

// Running sums of one pass over values.
struct Sums
{
    // count and sum give the plain mean, duration and weighted the mean over time. CalcMinMaxMean
    // fills both pairs in one pass, because the total duration that decides between them is known
    // only at the end.
    qint64 count = 0;
    double sum = 0.0;
    __int128 duration = 0;
    long double weighted = 0.0L;
};

} // namespace

QList<double> MDataset::GetJenksBreaks(int breakCount, const QVector<double>& values)
{
    // The progress callback is passed only while a progress bar is in use; otherwise the
    // calculation gets a null pointer.
    return CalculateJenksBreaks(breakCount, values,
                                VELT_Progress::UsingProgressBar() ? &VELT_Progress::UpdateProgress : nullptr);
}

QList<double> MDataset::GetQuantileBreaks(int breakCount, const QList<double>& values)
{
    QMap<quantile, int> classes;
    // n breaks enclose n - 1 classes, hence the subtraction. Two classes, 1 to 3 and 4 to 9, give
    // the breaks 1, 4 and 9. No classes give an empty list.
    CalculateQuantileClasses(values, classes, breakCount - 1);
    QList<double> breaks;
    if (classes.isEmpty())
        return breaks;
    // A class made from breaks holds its lower break and not its upper one (but the last class),
    // so each break is the smallest value of its class, and the largest value closes the list.
    for (auto it = classes.constBegin(); it != classes.constEnd(); ++it)
        breaks.append(it.key().lower);
    breaks.append(classes.lastKey().upper);
    return breaks;
}

// Calls visit with each value that is not missing and the length of its stamp. T has to be named
// by the caller and match mDataType, as only the map for T is walked. Unlike VisitValuesAt, this
// does not stop at mObjectCount.
template <typename T, typename F>
void MVectorDataset::VisitAllValues(const MVectorDataRealization& record, F visit) const
{
    T* tag = nullptr;
    if (mStorageType == TimeSlice) {
        const auto& slices = record.SliceMap(tag);
        for (auto it = slices.constBegin(); it != slices.constEnd(); ++it) {
            // Held across both reads, so that the values and the missing ids are taken during one
            // check-out.
            ContainerCheckOut<TimeSliceData<T>> hold(*it.value());
            const QVector<T> values = it.value()->GetValues();
            const QSet<int> missing = it.value()->GetMissingIds();
            for (int id = 0; id < values.size(); ++id) {
                if (!missing.contains(id))
                    visit(values[id], Duration(it.key()));
            }
        }
        return;
    }
    for (const TimeSeriesData<T>* series : record.SeriesMap(tag)) {
        for (const auto& pair : series->GetValues())
            visit(pair.second, Duration(pair.first));
    }
}

// False means that no slice covers the time. With series the result is true even when no object
// has a value there, so callers also have to count the visits.
template <typename T, typename F>
bool MVectorDataset::VisitValuesAt(const MVectorDataRealization& record, qint64 time, F visit) const
{
    T* tag = nullptr;
    if (mStorageType == TimeSlice) {
        // The key is a stamp of this single time, and the map returns the slice whose stamp it
        // takes as equal to it.
        const TimeSliceData<T>* slice = record.SliceMap(tag).value(TimeStamp(time), nullptr);
        if (!slice)
            return false;
        ContainerCheckOut<TimeSliceData<T>> hold(*slice);
        const QVector<T> values = slice->GetValues();
        const QSet<int> missing = slice->GetMissingIds();
        // A slice may hold more or fewer values than there are objects; the smaller number keeps
        // the loop inside both.
        const int objects = std::min(mObjectCount, int(values.size()));
        for (int id = 0; id < objects; ++id) {
            if (!missing.contains(id))
                visit(values[id]);
        }
        return true;
    }
    const auto& seriesMap = record.SeriesMap(tag);
    // The map is sorted by object id, so the loop can end at the first id not below mObjectCount.
    for (auto it = seriesMap.constBegin(); it != seriesMap.constEnd() && it.key() < mObjectCount; ++it) {
        ContainerCheckOut<TimeSeriesData<T>> hold(*it.value());
        TimeStamp stamp;
        T value;
        if (it.value()->GetValueAt(time, stamp, value))
            visit(value);
    }
    return true;
}

// Stores the minimum, maximum and mean over all times of one realization in mStatistics, though
// the method is const. Text data must not come here. False means that the realization is unknown
// or has no usable value; in the second case minimum and maximum are set to missing, which
// GetDataWidths relies on.
bool MVectorDataset::CalcMinMaxMean(int realization) const
{
    const MVectorDataRealization* record = GetRealizationData(realization);
    if (!record || !IsRealization(realization))
        return false;
    if (mStatistics.size() <= realization)
        mStatistics.resize(realization + 1);
    DataSetStats& stats = mStatistics[realization].globalStats;
    Sums sums;
    const auto add = [&](double value, __int128 duration, long double product) {
        ++sums.count;
        sums.sum += value;
        sums.duration += duration;
        sums.weighted += product;
    };
    if (mDataType == DataTypeCode::Decimal) {
        // The range starts inverted, so the first finite value replaces both ends.
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        VisitAllValues<double>(*record, [&](double value, __int128 duration) {
            if (!Finite(value))
                return;
            add(value, duration, static_cast<long double>(value) * static_cast<long double>(duration));
            low = std::min(low, value);
            high = std::max(high, value);
        });
        stats.minimum = MDatum(low);
        stats.maximum = MDatum(high);
    } else if (mDataType == DataTypeCode::Integer) {
        qint64 low = std::numeric_limits<qint64>::max();
        qint64 high = std::numeric_limits<qint64>::min();
        VisitAllValues<int>(*record, [&](int value, __int128 duration) {
            // The product is formed in 128-bit integers and rounded only once, on the way to long
            // double.
            add(value, duration, static_cast<long double>(__int128(value) * duration));
            low = std::min<qint64>(low, value);
            high = std::max<qint64>(high, value);
        });
        stats.minimum = MDatum(static_cast<long long>(low));
        stats.maximum = MDatum(static_cast<long long>(high));
    } else {
        VELT_FAIL("Invalid data type");
    }
    // Without this the inverted start values would remain as the minimum and maximum.
    if (sums.count == 0) {
        stats.minimum = MDatum();
        stats.maximum = MDatum();
        return false;
    }
    // The mean weighs each value by how long it holds: 10 for one time unit and 20 for three give
    // 70 / 4 = 17.5, not 15. When all stamps have length zero, the plain mean is taken. Among
    // longer stamps, a value of length zero still counts for the range but not for the mean.
    stats.mean = sums.duration > 0 ? double(sums.weighted / static_cast<long double>(sums.duration))
                                   : sums.sum / double(sums.count);
    stats.minMaxMeanValid = true;
    return true;
}

// The same figures for a single time, with each object weighing the same because duration plays no
// part. The results are gathered in a local and stored only on success, so a failed call stores
// nothing for that time.
bool MVectorDataset::CalcMinMaxMean(int realization, qint64 time) const
{
    const MVectorDataRealization* record = GetRealizationData(realization);
    if (!record || !IsRealization(realization))
        return false;
    // Static data is looked up and stored under time 0, whatever time was asked for. GetStdDev
    // does the same, so both use one key.
    if (mStatic)
        time = 0;
    DataSetStats stats;
    qint64 count = 0;
    double sum = 0.0;
    bool found = false;
    if (mDataType == DataTypeCode::Decimal) {
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        found = VisitValuesAt<double>(*record, time, [&](double value) {
            if (!Finite(value))
                return;
            ++count;
            sum += value;
            low = std::min(low, value);
            high = std::max(high, value);
        });
        stats.minimum = MDatum(low);
        stats.maximum = MDatum(high);
    } else if (mDataType == DataTypeCode::Integer) {
        int low = std::numeric_limits<int>::max();
        int high = std::numeric_limits<int>::min();
        found = VisitValuesAt<int>(*record, time, [&](int value) {
            ++count;
            sum += value;
            low = std::min(low, value);
            high = std::max(high, value);
        });
        stats.minimum = MDatum(low);
        stats.maximum = MDatum(high);
    } else {
        VELT_FAIL("Invalid data type");
    }
    // Both tests are needed: found covers a time without a slice, count covers series without a
    // value there and slices with nothing usable.
    if (!found || count == 0)
        return false;
    stats.mean = sum / double(count);
    stats.minMaxMeanValid = true;
    StoreTimeStats(realization, time, stats);
    return true;
}

// Works from the mean that CalcMinMaxMean stores for the same time, and keeps its own result
// beside it, so a second call returns without reading values.
bool MVectorDataset::GetStdDev(int realization, qint64 time, double& deviation) const
{
    const MVectorDataRealization* record = GetRealizationData(realization);
    if (!record || !IsRealization(realization) || realization >= mStatistics.size())
        return false;
    if (mStatic)
        time = 0;
    const TimeStamp key(time);
    // CalcMinMaxMean runs only when this time has no entry yet. The entry is looked up after that
    // call, since the call may have just added it.
    if (!mStatistics[realization].timeStats.contains(key) && !CalcMinMaxMean(realization, time))
        return false;
    auto entry = mStatistics[realization].timeStats.find(key);
    VELT_ASSERT_MSG(entry != mStatistics[realization].timeStats.end(), "Invalid dataset time");
    DataSetStats& stats = entry.value();
    if (stats.stdDevValid) {
        deviation = stats.stdDev;
        return true;
    }
    qint64 count = 0;
    double squares = 0.0;
    const auto add = [&](double value) {
        ++count;
        // stats refers to the stored entry itself, so the mean used here is the stored one, and
        // the deviation written below lands in the cache.
        squares += (value - stats.mean) * (value - stats.mean);
    };
    bool found = false;
    if (mDataType == DataTypeCode::Decimal) {
        // The same filter as for the mean: a value left out there must not enter the squares here.
        found = VisitValuesAt<double>(*record, time, [&](double value) {
            if (Finite(value))
                add(value);
        });
        if (!found) {
            stats.minimum = MDatum();
            stats.maximum = MDatum();
        }
    } else if (mDataType == DataTypeCode::Integer) {
        found = VisitValuesAt<int>(*record, time, [&](int value) { add(value); });
    } else {
        VELT_FAIL("Invalid data type");
    }
    // The values may have gone since the mean was taken.
    if (!found || count == 0)
        return false;
    // Divides by the full count, not by one less: for the values 1 and 3 the mean is 2, the
    // squares add up to 2, and the deviation is 1.
    stats.stdDev = std::sqrt(squares / double(count));
    stats.stdDevValid = true;
    deviation = stats.stdDev;
    return true;
}

// Runs readObjects and returns its result. With slice storage, each slice is checked out first and
// checked in again whether readObjects returns or throws; without that balance slices would stay
// checked out. Series storage needs none of this and calls it directly.
template <typename F>
bool MVectorDataset::WithSlicesCheckedOut(int realization, F readObjects)
{
    if (mStorageType == TimeSeries)
        return readObjects();
    const QList<TimeStamp> stamps = GetTimeSliceIntervals(realization);
    VELT_ASSERT_MSG(stamps.size(), "ts.size()");
    // Every slice stays in memory while the objects are read.
    for (const TimeStamp& stamp : stamps)
        CheckOutTimeSlice(realization, stamp.timeInInterval(), 0);
    bool result = false;
    try {
        result = readObjects();
    } catch (...) {
        for (const TimeStamp& stamp : stamps)
            CheckInTimeSlice(realization, stamp.timeInInterval(), 0);
        throw;
    }
    for (const TimeStamp& stamp : stamps)
        CheckInTimeSlice(realization, stamp.timeInInterval(), 0);
    return result;
}

bool MVectorDataset::AllUniqueValues(int realization, bool* capped)
{
    VELT_ASSERT_MSG(mDataType == DataTypeCode::Decimal || mDataType == DataTypeCode::Integer
                        || mDataType == DataTypeCode::Text,
                    "Invalid data type");
    // The count comparison goes first because it can spare the pass over all objects: 5 objects
    // with 4 different values fail here. The pass below is still needed to find objects without a
    // value.
    if (UniqueValueCount(capped) != mObjectCount)
        return false;
    return WithSlicesCheckedOut(realization, [&] {
        for (int id = 0; id < mObjectCount; ++id) {
            if (GetIdValue(realization, unsigned(id)).IsMissing())
                return false;
        }
        return true;
    });
}

bool MVectorDataset::IdValuesAreDistinct(int realization)
{
    VELT_ASSERT_MSG(mDataType == DataTypeCode::Decimal || mDataType == DataTypeCode::Integer
                        || mDataType == DataTypeCode::Text,
                    "Invalid data type");
    // Stops at the first missing value or the first repetition. With series storage and no objects
    // the loop does not run and the answer is true.
    return WithSlicesCheckedOut(realization, [&] {
        // Keys as the frequency tables count them: +0 and -0 are one value.
        std::unordered_set<double> decimals;
        std::unordered_set<int> integers;
        std::unordered_set<QString> texts;
        for (int id = 0; id < mObjectCount; ++id) {
            const MDatum value = GetIdValue(realization, unsigned(id));
            if (value.IsMissing())
                return false;
            bool added = false;
            if (mDataType == DataTypeCode::Decimal)
                added = decimals.insert(value.toDouble()).second;
            else if (mDataType == DataTypeCode::Integer)
                added = integers.insert(int(value.toDouble())).second;
            else
                added = texts.insert(QString::fromUtf8(value.charstr())).second;
            if (!added)
                return false;
        }
        return true;
    });
}

// The realization argument has no name and is not used: the breaks come from the merged value
// counts and, for equal intervals, from the statistics of all realizations.
QList<double> MVectorDataset::GetIntervalBreaks(int, int breakCount, ClassificationType method, bool showProgress) const
{
    QList<double> values;
    if (mDataType == DataTypeCode::Decimal) {
        for (auto it = mFrequencies.doubleFrequencies.constBegin(); it != mFrequencies.doubleFrequencies.constEnd();
             ++it) {
            // Each value is repeated as often as it was counted, so 2 counted three times and 5
            // once give 2, 2, 2, 5. A value that is not finite fails the loop condition at once
            // and adds nothing. The map order makes the list ascending, which first() and last()
            // below depend on.
            for (int k = 0; k < it.value() && Finite(it.key()); ++k)
                values.append(it.key());
        }
    } else if (mDataType == DataTypeCode::Integer) {
        for (auto it = mFrequencies.integerFrequencies.constBegin(); it != mFrequencies.integerFrequencies.constEnd();
             ++it) {
            for (int k = 0; k < it.value(); ++k)
                values.append(double(it.key()));
        }
    } else {
        VELT_FAIL("Invalid data type");
    }

    switch (method) {
    case EqualIntervals: {
        // The counts may be a sample: the range comes from the values themselves.
        double low = values.isEmpty() ? 0.0 : values.first();
        double high = values.isEmpty() ? 0.0 : values.last();
        bool any = false;
        for (int r = 0; r < mRealizationCount; ++r) {
            DataSetStats stats;
            if (!GetGlobalDataSetStats(r, stats) || stats.minimum.IsMissing() || stats.maximum.IsMissing())
                continue;
            const double a = stats.minimum.toDouble();
            const double b = stats.maximum.toDouble();
            // The first realization with statistics replaces the range taken from the counts, and
            // later ones widen it. If none has any, the range from the counts stays, or 0 to 0
            // without values.
            low = any ? std::min(low, a) : a;
            high = any ? std::max(high, b) : b;
            any = true;
        }
        QList<double> breaks;
        const int classes = breakCount - 1;
        // From 0 to 10 with 5 breaks there are 4 classes, and the loop gives 0, 2.5, 5 and 7.5.
        // The last break is high itself and not a computed sum, so rounding cannot place it below
        // the maximum. With one break the loop does not run, and there is no division by zero.
        for (int i = 0; i < classes; ++i)
            breaks.append(low + i * (high - low) / classes);
        breaks.append(high);
        return breaks;
    }
    case Quantiles: return GetQuantileBreaks(breakCount, values);
    case JenksIntervals: {
        // Lives until the function returns, so it is still there while GetJenksBreaks asks whether
        // a progress bar is in use.
        std::unique_ptr<VELT_Progress> progress;
        if (showProgress && breakCount > 2)
            progress.reset(new VELT_Progress("Jenks classes", "Creating Jenks classes...", "Cancel"));
        return GetJenksBreaks(breakCount, values.toVector());
    }
    }
    VELT_FAIL("Invalid data type");
    return QList<double>();
}

void MVectorDataset::GetDataWidths(int& width, int& decimals) const
{
    VELT_ASSERT_MSG(!mStatistics.isEmpty(), "Data stats not found");
    if (mDataType == DataTypeCode::Integer) {
        // The longest int, -2147483648, takes 11 characters.
        width = 11;
        decimals = 0;
        return;
    }
    if (mDataType == DataTypeCode::Text) {
        decimals = 0;
        width = 0;
        const MVectorDataRealization* record = GetRealizationData(0);
        // The width is the longest text of realization 0 over all its times, in QString
        // characters; without a record it stays 0.
        if (record)
            VisitAllValues<QString>(*record,
                                    [&](const QString& text, __int128) { width = std::max(width, int(text.size())); });
        return;
    }
    VELT_ASSERT_MSG(mDataType == DataTypeCode::Decimal, "Invalid data type");
    // CalcMinMaxMean can find no usable value; it then leaves the extremes missing, and the test
    // below answers with zero widths.
    if (!mStatistics[0].globalStats.minMaxMeanValid)
        CalcMinMaxMean(0);
    const DataSetStats& stats = mStatistics[0].globalStats;
    if (stats.minimum.IsMissing() || stats.maximum.IsMissing()) {
        width = 0;
        decimals = 0;
        return;
    }
    // Signs are dropped, so the extremes are ordered by size below: -50 and 3 become 3 as the
    // smaller and 50 as the larger.
    const double a = std::fabs(stats.minimum.toDouble());
    const double b = std::fabs(stats.maximum.toDouble());
    // Every significant decimal of either value is kept (up to 15).
    const auto widths = [](double x, bool larger, int& w, int& d) {
        // For zero the logarithm is infinite, but that branch does not use it.
        const double magnitude = std::fabs(std::log10(x));
        if (x == 0.0) {
            w = 2;
            d = 1;
        } else if (x < 1.0) {
            // For 0.05 the magnitude is about 1.3, which gives 3 decimals against the 2 that are
            // significant, so d is 3.
            d = std::max(int(magnitude + 2.0), SignificantDecimals(x));
            w = d + 1;
        } else if (x == std::floor(x)) {
            d = 1;
            // For 250 the magnitude is about 2.4, so w is int(2.4 + 3 + 1) = 6, the length of
            // -250.0.
            w = int(magnitude + 3.0 + d);
        } else {
            // A larger extreme with a fraction gets the full 15 decimals at once; the smaller gets
            // what it needs, but at least one.
            d = larger ? 15 : std::max(1, SignificantDecimals(x));
            w = int(magnitude + 3.0 + d);
        }
    };
    int lowWidth = 0;
    int lowDecimals = 0;
    int highWidth = 0;
    int highDecimals = 0;
    widths(std::min(a, b), false, lowWidth, lowDecimals);
    widths(std::max(a, b), true, highWidth, highDecimals);
    width = std::max(lowWidth, highWidth);
    decimals = std::max(lowDecimals, highDecimals);

    // A value between the extremes can need more decimals than either (1.125 between 0 and 10);
    // an export cut to the extremes' decimals would lose its digits.
    int inner = decimals;
    if (const MVectorDataRealization* record = GetRealizationData(0)) {
        VisitAllValues<double>(*record, [&](double value, __int128) {
            // At 15 decimals nothing can raise the result further, so the costlier digit count is
            // skipped; whole numbers need no decimals and are skipped as well.
            if (inner < 15 && Finite(value) && value != std::floor(value))
                inner = std::max(inner, SignificantDecimals(value));
        });
    }
    if (inner > decimals) {
        const double high = std::max(a, b);
        // For the 0 to 10 example the extremes give width 5 and 1 decimal. 1.125 raises the
        // decimals to 3, 10 has 2 integer digits, and the width becomes 2 + 3 + 2 = 7, enough for
        // -10.000. Below 1 the leading zero counts as one digit.
        const int integerDigits = high >= 1.0 ? int(std::floor(std::log10(high))) + 1 : 1;
        decimals = inner;
        // The sign, the integer digits, the point and the decimals.
        width = std::max(width, integerDigits + decimals + 2);
    }
}
