/*
 * Fills a new dataset by evaluating an expression tree for each realization, time and object and
 * storing the results in the geography's data source. Fill chooses the value type from the tree
 * and one of two layouts: whole time slices shared by the objects, or a separate time series for
 * each object. The time stamps are merged from those of the referenced datasets and the
 * geography's bounds. The Take overloads decide which results can be stored, and those they refuse
 * stay missing. The referenced datasets are checked out for one realization at a time.
 */
#include "expressions/CalculatedDataset.h"

#include "expressions/MParseNode.h"
#include "expressions/RealizationCheckOut.h"

#include <GeoProps.h>
#include <MDataSource.h>
#include <MGeoData.h>
#include <MVectorDataSource.h>
#include <VELT_DataContainer.h>
#include <VELT_MissingData.h>
#include <velt_error.h>

#include <QMap>

#include <cmath>
#include <limits>

namespace {

const char* const progressText = "Creating new dataset...";

// Chooses the container kind for a slice. There is no general body, so a further value type in
// FillSlices needs its own specialization.
template <typename T>
VELT_DataContainer SliceContainer(const QVector<T>& values, const VELT_MissingData& missing, bool raster);

template <>
VELT_DataContainer SliceContainer(const QVector<double>& values, const VELT_MissingData& missing, bool raster)
{
    return VELT_DataContainer(raster ? VELT_DataContainer::RasterDouble : VELT_DataContainer::VectorDouble, values,
                              missing);
}

template <>
VELT_DataContainer SliceContainer(const QVector<int>& values, const VELT_MissingData& missing, bool raster)
{
    return VELT_DataContainer(raster ? VELT_DataContainer::RasterInt32 : VELT_DataContainer::VectorInt32, values,
                              missing);
}

template <>
VELT_DataContainer SliceContainer(const QVector<QString>& values, const VELT_MissingData& missing, bool)
{
    return VELT_DataContainer(values, missing);
}

} // namespace

// Dereferences the geography's data source, so the geography must have one.
CalculatedDataset::CalculatedDataset(MParseNode& tree, const QList<int>& referenced, MGeoData& geography, int datasetId,
                                     int realizationCount, bool timeSeries)
    : mTree(tree), mReferenced(referenced), mGeography(geography), mSource(*geography.GetDataSource()),
      mDatasetId(datasetId), mRealizations(realizationCount), mTimeSeries(timeSeries),
      mObjects(static_cast<int>(geography.GetDataSource()->GetObjectCount())), mProgress(progressText)
{
}

void CalculatedDataset::Fill()
{
    // Series need a vector source; any other source falls back to slices. FillSeries relies on
    // this test for its static_cast.
    const bool series = mTimeSeries && dynamic_cast<MVectorDataSource*>(&mSource);
    switch (mTree.mType) {
    case MDatum::Text: series ? FillSeries<QString>() : FillSlices<QString>(); break;
    case MDatum::Integer: series ? FillSeries<int>() : FillSlices<int>(); break;
    default: series ? FillSeries<double>() : FillSlices<double>(); break;
    }
}

bool CalculatedDataset::Take(const MDatum& value, double* out)
{
    // The data library keeps no infinite or NaN values; they stay missing.
    if (!value.IsNumeric() || !std::isfinite(value.toDouble()))
        return false;
    *out = value.toDouble();
    return true;
}

// Missing values return before the count, so mOutOfRange counts only values that are present but
// do not fit. 3000000000 fits 64 bits but not int: it is counted and stays missing.
bool CalculatedDataset::Take(const MDatum& value, int* out)
{
    qint64 wide = 0;
    if (value.IsMissing())
        return false;
    if (!MParseNode::AsInt64(value, &wide) || wide < std::numeric_limits<int>::min()
        || wide > std::numeric_limits<int>::max()) {
        ++mOutOfRange;
        return false;
    }
    *out = static_cast<int>(wide);
    return true;
}

bool CalculatedDataset::Take(const MDatum& value, QString* out)
{
    if (value.IsMissing())
        return false;
    *out = MParseNode::TextOf(value);
    return true;
}

// Maps the realization being calculated to the one that serves it in a dataset with its own
// realization count. Without a dataset the number is passed through.
int CalculatedDataset::Served(int datasetId, int realization) const
{
    const MDataset* dataset = mSource.GetDataset(datasetId);
    return dataset ? RealizationCheckOut::ServingRealization(dataset->GetRealizationCount(), realization) : realization;
}

// Uses the common stamps of realization 0 for each calculated realization, so slices fall at the
// same times throughout. Static datasets add no stamps, and the geography's bounds are always part
// of the merge.
QList<TimeStamp> CalculatedDataset::SliceStamps() const
{
    QList<QList<TimeStamp>> lists;
    for (int id : mReferenced) {
        const MDataset* dataset = mSource.GetDataset(id);
        if (dataset && !dataset->IsStatic())
            lists.append(dataset->GetCommonTimeStamps(0));
    }
    lists.append({ mGeography.GetProperties().timeBounds });
    const QList<TimeStamp> merged = TimeStamp::MergeTimeStamps(lists);
    return merged.isEmpty() ? QList<TimeStamp> { mGeography.GetTimeBounds() } : merged;
}

// Unlike SliceStamps, this follows one object's own intervals in the realization that serves the
// calculated one, so stamps may differ between objects and realizations.
QList<TimeStamp> CalculatedDataset::ObjectStamps(int object, int realization) const
{
    QList<QList<TimeStamp>> lists { { mGeography.GetProperties().timeBounds } };
    for (int id : mReferenced) {
        // A static dataset holds its values at every time; its storage stamp would cut the
        // object's series at a time that means nothing.
        const MDataset* dataset = mSource.GetDataset(id);
        if (dataset && !dataset->IsStatic())
            lists.append(dataset->GetDataIntervals(Served(id, realization), object));
    }
    const QList<TimeStamp> merged = TimeStamp::MergeTimeStamps(lists);
    return merged.isEmpty() ? QList<TimeStamp> { mGeography.GetTimeBounds() } : merged;
}

template <typename T>
void CalculatedDataset::FillSlices()
{
    const QList<TimeStamp> stamps = SliceStamps();
    const GeoProps properties = mGeography.GetProperties();
    const bool raster = mSource.GetType() == MDataSource::RasterSource;
    // A double, so that the progress formula below divides without dropping the fraction.
    const double slices = stamps.size();
    for (int r = 0; r < mRealizations; ++r) {
        // Lives until the end of this pass, so the referenced datasets stay checked out while the
        // tree reads them.
        RealizationCheckOut hold(mSource, mReferenced, r);
        for (int t = 0; t < stamps.size(); ++t) {
            // One time inside the stamp stands for the whole slice; the result is stored for the
            // full stamp.
            const qint64 time = stamps[t].timeInInterval();
            QVector<T> values(mObjects);
            VELT_MissingData missing(properties);
            for (int o = 0; o < mObjects; ++o) {
                // A refused value leaves the default in the vector, and the missing mark is what
                // tells it from a real 0 or empty text.
                if (!Take(mTree.Evaluate(o, time, r), &values[o]))
                    missing.setMissing(o);
                // With 2 realizations and 4 slices, the start of slice t = 2 in r = 1 reports 100
                // * (1 + 2 / 4) / 2 = 75.
                mProgress.Report(100.0 * (r + (t + double(o) / mObjects) / slices) / mRealizations);
            }
            VELT_DataContainer container = SliceContainer(values, missing, raster);
            // The storing is itself the asserted expression, so removing the assertion would also
            // remove the storing.
            VELT_ASSERT_MSG(mSource.AddTimeSliceValues(mDatasetId, r, stamps[t], container, true, true),
                            "The data library refused the new values");
        }
    }
}

template <typename T>
void CalculatedDataset::FillSeries()
{
    auto& vectorSource = static_cast<MVectorDataSource&>(mSource);
    for (int r = 0; r < mRealizations; ++r) {
        RealizationCheckOut hold(mSource, mReferenced, r);
        // Evaluated time by time rather than object by object, so that each dataset read loads
        // its values once per time instead of once per object and time.
        QVector<QList<TimeStamp>> objectStamps(mObjects);
        // Maps a time to pairs of object and stamp index. If object 0 has stamps at times 5 and 9
        // and object 1 at 5, the map holds 5: (0,0), (1,0) and 9: (0,1).
        QMap<qint64, QVector<QPair<int, int>>> byTime;
        qint64 total = 0;
        for (int o = 0; o < mObjects; ++o) {
            objectStamps[o] = ObjectStamps(o, r);
            for (int i = 0; i < objectStamps[o].size(); ++i)
                byTime[objectStamps[o][i].timeInInterval()].append({ o, i });
            total += objectStamps[o].size();
        }
        QVector<QVector<QPair<TimeStamp, T>>> series(mObjects);
        qint64 done = 0;
        // The map runs through times in ascending order, so each object's series is also built in
        // time order.
        for (auto it = byTime.cbegin(); it != byTime.cend(); ++it) {
            for (const auto& entry : it.value()) {
                T value;
                // value is not initialized and may be read only after Take returned true. A
                // missing result adds no entry, so the series has a gap there.
                if (Take(mTree.Evaluate(entry.first, it.key(), r), &value))
                    series[entry.first].append({ objectStamps[entry.first][entry.second], value });
                // The extra 1 keeps the fraction below 1 until this realization's series have been
                // stored.
                mProgress.Report(100.0 * (r + double(++done) / (total + 1)) / mRealizations);
            }
        }
        for (int o = 0; o < mObjects; ++o) {
            // An object with no usable result gets no series at all, so its values stay missing.
            if (series[o].isEmpty())
                continue;
            VELT_ASSERT_MSG(vectorSource.AddTimeSeriesValues(mDatasetId, r, o, series[o], true, true),
                            "The data library refused the new values");
        }
    }
}
