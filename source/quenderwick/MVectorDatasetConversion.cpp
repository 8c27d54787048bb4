// Conversion of MVectorDataset values between value types, subsets of other datasets, and the
// normal-score check.

#include "MVectorDataset.h"

#include "ContainerCheckOut.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"
#include "Statistics.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. The result is false for NaN, infinity
// and whole parts outside the int range, and out is then left untouched.
bool ToInteger(double value, int& out)
{
    // Truncating before the range test lets 2147483647.9 through as 2147483647. The test has to
    // come before the cast, because casting an out-of-range double to int is undefined.
    const double whole = std::trunc(value);
    if (!std::isfinite(whole) || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return false;
    out = int(whole);
    return true;
}

// Reports one value of a pass in an open progress dialog; false when the user cancelled.
bool GoOn(qint64 valueIndex, qint64 perUnit, qint64 unit, qint64 units)
{
    // Reports only when the running position is a multiple of 100, which keeps dialog updates
    // rare. Skipped values count as "go on", so a cancel is noticed at the next reported one.
    if (!VELT_Progress::UsingProgressBar() || (valueIndex + perUnit * unit) % 100 != 0)
        return true;
    // Finished units plus the finished share of the current one, as a percentage. With 200 values
    // per unit and 4 units, value 100 of unit 1 gives (0.5 + 1) * 100 / 4 = 37.5, passed on as 37.
    // The max calls prevent division by zero.
    const double done = (double(valueIndex) / double(std::max<qint64>(perUnit, 1)) + double(unit)) * 100.0
                        / double(std::max<qint64>(units, 1));
    return VELT_Progress::UpdateProgress(int(done), nullptr);
}

} // namespace

// Builds new slices or series of T from those of S, one realization at a time, following the
// source's storage type. convert returns false for a value with no counterpart in T; such a value
// becomes missing in a slice and is dropped from a series. After a cancel the result is false, and
// realizations already handed to the target stay there.
template <typename S, typename T, typename F>
static bool ConvertValues(MVectorDataset& target, const MVectorDataset& source, F convert)
{
    // Never dereferenced: its type alone tells SliceMap and SeriesMap which value type is wanted.
    S* from = nullptr;
    const int count = target.GetRealizationCount();
    const int objects = target.GetObjectCount();
    for (int r = 0; r < count; ++r) {
        // Remembered so that the pop at the end of the pass matches this push, even if the
        // progress state changes in between.
        const bool dialog = VELT_Progress::UsingProgressBar();
        if (dialog) {
            // Gives each realization its own share of the bar: with 3 realizations, r = 1 covers
            // 33 to 66.
            VELT_Progress::SetProgressBarSubSection(r * 100 / count, (r * 100 + 100) / count);
            VELT_Progress::PushProgressBarSection();
        }
        const MVectorDataRealization* record = source.GetRealizationData(r);
        bool cancelled = false;
        if (record && source.GetStorageType() == MVectorDataset::TimeSlice) {
            QMap<TimeStamp, TimeSliceData<T>*> slices;
            const auto& sourceSlices = record->SliceMap(from);
            qint64 unit = 0;
            for (auto it = sourceSlices.constBegin(); it != sourceSlices.constEnd() && !cancelled; ++it, ++unit) {
                // Stays in scope for the whole pass, so values and missing ids are both read while
                // the slice is checked out.
                ContainerCheckOut<TimeSliceData<S>> hold(*it.value());
                const QVector<S> values = it.value()->GetValues();
                const QSet<int> missing = it.value()->GetMissingIds();
                // Sized by the target. Objects beyond the end of the source values keep the
                // default value and are marked missing.
                QVector<T> converted(objects);
                QSet<int> convertedMissing;
                for (int i = 0; i < objects && !cancelled; ++i) {
                    // Values stored for missing objects are converted too.
                    if (i >= values.size() || !convert(values[i], converted[i]) || missing.contains(i))
                        convertedMissing.insert(i);
                    cancelled = !GoOn(i, objects, unit, sourceSlices.size());
                }
                // Inserted even after a cancel, so that the cleanup below also frees this partly
                // filled slice.
                slices.insert(it.key(), new TimeSliceData<T>(converted, convertedMissing));
            }
            if (cancelled)
                qDeleteAll(slices);
            else
                target.SetTimeSliceData(r, slices, false);
        } else if (record) {
            const auto& sourceSeries = record->SeriesMap(from);
            // Stopping at the first key that is too large relies on the keys ascending; later
            // series have no object in the target.
            for (auto it = sourceSeries.constBegin(); it != sourceSeries.constEnd() && it.key() < objects && !cancelled;
                 ++it) {
                QVector<QPair<TimeStamp, T>> pairs;
                const auto elements = it.value()->GetValues();
                for (int k = 0; k < elements.size() && !cancelled; ++k) {
                    // May be uninitialized here, so it must be read only after convert has
                    // returned true.
                    T value;
                    // A value that does not convert leaves its time without a value.
                    if (convert(elements[k].second, value))
                        pairs.append(qMakePair(elements[k].first, value));
                    cancelled = !GoOn(k, elements.size(), it.key(), objects);
                }
                // A series cut short by a cancel is not stored. One in which nothing converted is
                // stored without pairs.
                if (!cancelled)
                    target.SetTimeSeriesData(it.key(), r, new TimeSeriesData<T>(pairs), false);
            }
        }
        // Comes before the cancel return, so the section is popped on both ways out.
        if (dialog)
            VELT_Progress::PopProgressBarSection();
        if (cancelled)
            return false;
    }
    target.RecalculateFrequencies();
    return true;
}

// Converts from the source's type to this dataset's own mDataType, which must be set beforehand.
// Equal types return true at once, with nothing copied.
bool MVectorDataset::ConvertDataset(const MVectorDataset* source, int decimals)
{
    const int from = source->GetDataType();
    if (from == mDataType && (from == 1 || from == 2 || from == 4))
        return true;
    // Both type codes form one decimal key, source first: 1 into 4 gives 14.
    switch (from * 10 + mDataType) {
    case 12: return ConvertValues<double, int>(*this, *source, [](double v, int& out) { return ToInteger(v, out); });
    case 14:
        // With decimals = 2, 3.14159 becomes "3.14". Without decimals the value is truncated
        // first, so 3.9 becomes "3", where formatting alone would round it to "4".
        return ConvertValues<double, QString>(*this, *source, [decimals](double v, QString& out) {
            out = decimals > 0 ? QString::number(v, 'f', decimals) : QString::number(std::trunc(v), 'f', 0);
            return true;
        });
    case 21:
        return ConvertValues<int, double>(*this, *source, [](int v, double& out) {
            out = v;
            return true;
        });
    case 24:
        return ConvertValues<int, QString>(*this, *source, [](int v, QString& out) {
            out = QString::number(v);
            return true;
        });
    case 41:
        // Empty or non-numeric text fails to parse and so counts as no value.
        return ConvertValues<QString, double>(*this, *source, [](const QString& v, double& out) {
            bool number = false;
            out = v.toDouble(&number);
            return number;
        });
    case 42:
        // Reading through double accepts text that an integer parse would refuse: "12.7" gives 12
        // and "1e3" gives 1000.
        return ConvertValues<QString, int>(*this, *source, [](const QString& v, int& out) {
            bool number = false;
            const double read = v.toDouble(&number);
            return number && ToInteger(read, out);
        });
    default: VELT_FAIL("Invalid data type");
    }
    return false;
}

// subset[i] is the source object that target object i takes: with {7, 2}, object 0 takes 7 and
// object 1 takes 2. A source object may appear more than once. On the slice path, keep can turn a
// stored value into a missing one.
template <typename T, typename Keep>
static void ImportValues(MVectorDataset& target, const MVectorDataset& source, const QVector<int>& subset, Keep keep)
{
    T* tag = nullptr;
    const int objects = target.GetObjectCount();
    for (int r = 0; r < source.GetRealizationCount(); ++r) {
        const MVectorDataRealization* record = source.GetRealizationData(r);
        if (!record)
            continue;
        if (source.GetStorageType() == MVectorDataset::TimeSlice) {
            QMap<TimeStamp, TimeSliceData<T>*> slices;
            const auto& sourceSlices = record->SliceMap(tag);
            for (auto it = sourceSlices.constBegin(); it != sourceSlices.constEnd(); ++it) {
                ContainerCheckOut<TimeSliceData<T>> hold(*it.value());
                const QVector<T> values = it.value()->GetValues();
                const QSet<int> missing = it.value()->GetMissingIds();
                QVector<T> taken(objects);
                QSet<int> takenMissing;
                for (int i = 0; i < objects; ++i) {
                    // Objects past the end of the subset are treated like a negative entry and
                    // become missing.
                    const int m = i < subset.size() ? subset[i] : -1;
                    if (m >= 0 && m < values.size() && !missing.contains(m) && keep(values[m]))
                        taken[i] = values[m];
                    else
                        takenMissing.insert(i);
                }
                slices.insert(it.key(), new TimeSliceData<T>(taken, takenMissing));
            }
            target.SetTimeSliceData(r, slices, true);
        } else {
            const auto& sourceSeries = record->SeriesMap(tag);
            for (int i = 0; i < objects && i < subset.size(); ++i) {
                // A negative entry or an object without a series gives null, and nothing is stored
                // for that target object.
                const TimeSeriesData<T>* series = subset[i] >= 0 ? sourceSeries.value(subset[i], nullptr) : nullptr;
                if (series)
                    target.SetTimeSeriesData(i, r, new TimeSeriesData<T>(*series), false);
            }
        }
    }
}

// Where the values of a subset came from: the source's tags (this dataset keeping its own name)
// or its short description, then a line in the long description.
static void NoteSubsetSource(MVectorDataset& target, const MDataset& source, bool tags, bool shortDescription)
{
    if (tags) {
        // Saved first because SetMetaData may replace the display name.
        const QString name = target.GetDisplayName();
        target.SetMetaData(source.GetMetaData());
        target.SetDisplayName(name);
    } else if (shortDescription) {
        target.SetShortDescription(source.GetShortDescription());
    }
    // Added after the tags are taken over, so they cannot replace this line. The C locale keeps
    // month names English, and the two-argument arg call leaves a "%2" inside the display name
    // alone.
    target.AddToLongDescription(
        QStringLiteral("Subsetted from dataset (\"%1\") on %2\n")
            .arg(source.GetDisplayName(),
                 QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("d MMM yyyy hh:mm:ss"))));
}

// One slice per image of each realization of the raster; target object k takes pixel subset[k].
template <typename T, typename Read>
static bool ImportImages(MVectorDataset& target, const MRasterDataset& raster, const QVector<int>& subset, Read read)
{
    const int objects = target.GetObjectCount();
    // Realizations that only one side has are left out.
    const int realizations = std::min(raster.GetRealizationCount(), target.GetRealizationCount());
    for (int r = 0; r < realizations; ++r) {
        QMap<TimeStamp, TimeSliceData<T>*> slices;
        for (const TimeStamp& stamp : raster.GetRasterIntervals(r)) {
            const MRasterObservation* image = raster.GetConstRasterInfo(r, stamp.timeInInterval());
            // An interval without an image gets no slice at all, rather than one full of missing
            // values.
            if (!image)
                continue;
            const MRasterObservation::CheckOutScope held(*image);
            QVector<T> values(objects);
            QSet<int> missing;
            for (int k = 0; k < objects; ++k) {
                const int pixel = k < subset.size() ? subset[k] : -1;
                if (pixel < 0 || !read(*image, pixel, values[k])) {
                    values[k] = T();
                    missing.insert(k);
                }
            }
            slices.insert(stamp, new TimeSliceData<T>(values, missing));
        }
        // Slices the target refuses still belong to this function and must be freed here.
        if (!target.SetTimeSliceData(r, slices, true)) {
            qDeleteAll(slices);
            return false;
        }
    }
    return true;
}

// A null source fails both casts and returns false.
bool MVectorDataset::ImportDataset(const MDataset* source, const QVector<int>& subset)
{
    if (const auto* raster = dynamic_cast<const MRasterDataset*>(source))
        return ImportRaster(*raster, subset);
    const auto* vector = qobject_cast<const MVectorDataset*>(source);
    if (!vector)
        return false;
    switch (vector->GetDataType()) {
    case DataTypeCode::Decimal:
        // NaN and infinite slice values become missing; integers and text have no such filter.
        ImportValues<double>(*this, *vector, subset, [](double v) { return std::isfinite(v); });
        break;
    case DataTypeCode::Integer: ImportValues<int>(*this, *vector, subset, [](int) { return true; }); break;
    case DataTypeCode::Text: ImportValues<QString>(*this, *vector, subset, [](const QString&) { return true; }); break;
    default: VELT_FAIL("Invalid data type");
    }
    // Decimal sources pass on their tags, text sources their short description, and integer
    // sources just the long-description line.
    NoteSubsetSource(*this, *vector, vector->GetDataType() == DataTypeCode::Decimal,
                     vector->GetDataType() == DataTypeCode::Text);
    RecalculateFrequencies();
    return true;
}

bool MVectorDataset::ImportRaster(const MRasterDataset& raster, const QVector<int>& subset)
{
    unsigned columns = 0;
    unsigned rows = 0;
    raster.GetRasterDims(columns, rows);
    // One object per pixel is required: a 4 by 3 raster needs 12 objects. Widening first matters,
    // since 70000 * 70000 does not fit in 32 bits.
    if (quint64(columns) * rows != quint64(mObjectCount))
        return false;
    const MissingFlag flag = raster.GetMissingFlag();
    const int type = raster.GetDataType();
    // The values go into slices of this dataset's own type only.
    if ((type == DataTypeCode::RasterDecimal && mDataType != DataTypeCode::Decimal)
        || ((type == DataTypeCode::RasterSigned || type == DataTypeCode::RasterUnsigned
             || type == DataTypeCode::RasterBoolean || type == DataTypeCode::RasterImage)
            && mDataType != DataTypeCode::Integer))
        return false;
    bool imported = false;
    switch (type) {
    case 256:
        // A decimal of a width no reader serves stays 0 and present.
        imported =
            ImportImages<double>(*this, raster, subset, [&flag](const MRasterObservation& image, int p, double& out) {
                double value = 0.0;
                if (!image.GetDecimalValue(p, value, flag) || !std::isfinite(value))
                    return false;
                out = value;
                return true;
            });
        break;
    case 512:
        imported = ImportImages<int>(*this, raster, subset, [&flag](const MRasterObservation& image, int p, int& out) {
            qint64 value = 0;
            if (!image.GetIntegerValue(p, value, flag))
                return false;
            // Keeps the low 32 bits: -5 stays -5, while 4294967303 becomes 7.
            out = int(quint32(quint64(value)));
            return true;
        });
        break;
    case 1024:
    case 2048:
    case 4096:
        imported = ImportImages<int>(*this, raster, subset, [&flag](const MRasterObservation& image, int p, int& out) {
            quint64 value = 0;
            if (!image.GetUnsignedIntegerValue(p, value, flag))
                return false;
            // Values above the int range wrap to negative: 4294967295 is stored as -1.
            out = int(quint32(value));
            return true;
        });
        break;
    default: VELT_FAIL("Invalid data type");
    }
    // Returning here leaves descriptions and tags unchanged when the import failed.
    if (!imported)
        return false;
    NoteSubsetSource(*this, raster, type == DataTypeCode::RasterDecimal, false);
    RecalculateFrequencies();
    return true;
}

// Runs the cheap tests first: arguments and type, then a mean within 0.00001 of zero. Only then
// are the values fetched, stripped of missing ones and sorted for LooksLikeNormalScores.
bool MVectorDataset::IsNormalScoreDataset(qint64 time, int realization) const
{
    if (realization < 0 || realization >= mRealizationCount || mDataType != DataTypeCode::Decimal)
        return false;
    DataSetStats stats;
    if (!GetDataSetStats(realization, time, stats) || std::fabs(stats.mean) > 0.00001)
        return false;
    QVector<double> values;
    QSet<int> missing;
    if (!GetValues(realization, time, values, missing, false))
        return false;
    QVector<double> present;
    // The position in values is the object id that the missing set refers to.
    for (int id = 0; id < values.size(); ++id) {
        if (!missing.contains(id))
            present.append(values[id]);
    }
    // Sorts a local copy, so the dataset's own order is unaffected.
    std::sort(present.begin(), present.end());
    return LooksLikeNormalScores(present);
}
