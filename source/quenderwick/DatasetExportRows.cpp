/*
 * Turns the chosen datasets into a sequence of rows for an export writer. GatherStamps must run
 * first, as WriteRows and LongestText work on the stamps it leaves in mStamps. WriteRows then
 * loads the values one stamp at a time and hands each object with a value to the writer's
 * callback.
 */
#include "DatasetExportRows.h"

#include "DBFExportTable.h"
#include "ExportTimeColumns.h"
#include "MVectorDataSource.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <algorithm>

namespace {
const char* const exportingText = "Exporting datasets...";
}

DatasetExportRows::DatasetExportRows(const MVectorDataSource& source, const QList<DataId>& datasets, TimeFormat format,
                                     qint64 start, qint64 end, int realization)
    : mSource(source), mFormat(format), mInterval(start, end, true, true), mRealization(realization)
{
    for (const DataId& id : datasets) {
        const MVectorDataset* dataset = source.GetVectorDataset(id);
        VELT_ASSERT_MSG(dataset, "Invalid dataset id");
        mDatasets.append(dataset);
    }
}

bool DatasetExportRows::GatherStamps(bool checkCancel)
{
    // Collects the stamps of all the datasets, then cuts them to the export interval and the time
    // format. A cancel leaves mStamps as it was.
    QList<TimeStamp> merged;
    for (const MVectorDataset* dataset : mDatasets) {
        if (checkCancel && VELT_Progress::ProgressBarCanceled())
            return false;
        merged = TimeStamp::MergeTimeStamps(merged, dataset->GetCommonTimeStamps(mRealization));
    }
    mStamps = ExportTimeColumns::HeldStamps(mFormat,
                                            TimeStamp::TimeStampIntersection(merged, QList<TimeStamp> { mInterval }));
    return true;
}

QVector<VELT_ConstDataContainer> DatasetExportRows::Load(const TimeStamp& stamp) const
{
    const qint64 t = stamp.timeInInterval();
    QVector<VELT_ConstDataContainer> values;
    values.reserve(mDatasets.size());
    for (const MVectorDataset* dataset : mDatasets)
        values.append(VELT_ConstDataContainer(const_cast<MVectorDataset*>(dataset), t, mRealization));
    return values;
}

DatasetExportRows::Outcome DatasetExportRows::WriteRows(const RowWriter& write) const
{
    const int objects = int(mSource.GetObjectCount());
    if (objects == 0 || mDatasets.isEmpty())
        return Done;
    // The step is at least 1, so the modulo below is valid for few objects; 250 objects give a
    // step of 3.
    const int step = objects / 100 + 1;
    const int stampCount = mStamps.size();
    for (int k = 0; k < stampCount; ++k) {
        const QVector<qint64> times = ExportTimeColumns::Values(mFormat, mStamps[k]);
        const QVector<VELT_ConstDataContainer> values = Load(mStamps[k]);
        for (int i = 0; i < objects; ++i) {
            bool present = false;
            for (const VELT_ConstDataContainer& container : values)
                present = present || !container.isMissing(i);
            if (!present)
                continue;
            // The row only refers to times and values, which live until the next stamp, so a
            // writer must not keep it.
            if (!write(Row { i, times, values }))
                return Failed;
            if (i % step == 0) {
                // Finished stamps plus the share of the current one: object 100 of 200 in the
                // second of 4 stamps gives (0.5 + 1) * 100 / 4, cut to 37.
                const int percent = int((double(i) / objects + k) * 100.0 / stampCount);
                if (!VELT_Progress::UpdateProgress(percent, exportingText))
                    return Cancelled;
            }
        }
    }
    return Done;
}

int DatasetExportRows::LongestText(int dataset) const
{
    // A position outside the list yields null and so a length of 0.
    const MVectorDataset* chosen = mDatasets.value(dataset);
    if (!chosen || mSource.GetObjectCount() == 0)
        return 0;
    return DBFExportTable::LongestText(*chosen, mStamps, mRealization);
}
