#pragma once
// The rows that the dataset export writers share: the export interval cut into the stamps at which
// the chosen datasets hold values (each holding a time of the format), and per stamp one row for each object that has a value in at
// least one of them. Only the chosen datasets at one stamp are loaded at a time; progress and
// cancel go through the shared progress dialog, which the writer opens.

#include "DataId.h"
#include "TimeAPI.h"
#include "TimeStamp.h"
#include "VELT_ConstDataContainer.h"

#include <QList>
#include <QVector>

#include <functional>

class MVectorDataSource;
class MVectorDataset;

class DatasetExportRows
{
public:
    enum Outcome {
        Done,
        Cancelled,
        Failed // the row writer refused a row
    };

    // One row: the object, the time columns of its stamp and the loaded values of the stamp, one
    // container per dataset in list order.
    struct Row
    {
        int object;
        const QVector<qint64>& times;
        const QVector<VELT_ConstDataContainer>& values;
    };
    using RowWriter = std::function<bool(const Row&)>;

    // Every id must name a dataset of the source.
    DatasetExportRows(const MVectorDataSource& source, const QList<DataId>& datasets, TimeFormat format, qint64 start,
                      qint64 end, int realization);

    // The stamps of the export; with checkCancel the cancel button is looked at before each
    // dataset. False when cancelled.
    bool GatherStamps(bool checkCancel);
    const QList<TimeStamp>& Stamps() const { return mStamps; }
    const QList<const MVectorDataset*>& Datasets() const { return mDatasets; }
    TimeFormat Format() const { return mFormat; }
    int Realization() const { return mRealization; }

    // Writes the rows of every stamp in order, reporting progress about a hundred times a stamp.
    Outcome WriteRows(const RowWriter& write) const;
    // The longest UTF-8 text of the dataset (by list position) over the stamps, in bytes.
    int LongestText(int dataset) const;

private:
    QVector<VELT_ConstDataContainer> Load(const TimeStamp& stamp) const;

    const MVectorDataSource& mSource;
    QList<const MVectorDataset*> mDatasets;
    TimeFormat mFormat;
    TimeStamp mInterval;
    int mRealization;
    QList<TimeStamp> mStamps;
};
