#pragma once
// Writes a vector geography and chosen datasets as one feature class of a File Geodatabase: a new
// geodatabase, or an existing one whose table of the same name is replaced. One row per object and
// time interval, ordered by time and then by object, with the interval's bounds as dates (plain
// numbers as doubles), each dataset in a field of its own, missing values as nulls. A failure, a
// cancel or an internal error removes what the export made: the new geodatabase, or the table.

#include "DataId.h"
#include "TimeAPI.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class MVectorData;

class GeodatabaseExport
{
public:
    enum Outcome {
        Written,
        Cancelled,
        Failed // the user was told why
    };

    GeodatabaseExport(MVectorData& geography, const QString& missingCode, const QList<DataId>& datasets,
                      const QString& folder, qint64 start, qint64 end, const TimeStep& step, bool regularIncrements);

    // Runs under the shared progress dialog, which the caller opens. Its warnings go through the
    // program's warning box, its question through the one below.
    Outcome Write();
    // "dataset name -> field name" for each dataset.
    QStringList FieldNames() const { return mFieldNames; }

    // (title, text) -> true for OK: a warning box with OK and Cancel, OK the default. Tests and
    // other hosts put their own answer here.
    static std::function<bool(const QString&, const QString&)> question;
    static const char* const title;

private:
    MVectorData& mGeography;
    QString mMissingCode;
    QList<DataId> mDatasets;
    QString mFolder;
    qint64 mStart;
    qint64 mEnd;
    TimeStep mStep;
    bool mRegular;
    QStringList mFieldNames;
};
