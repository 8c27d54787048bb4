#pragma once
// Writes a vector geography and chosen datasets as a shapefile: one record per object and time
// interval, the shapes in ".shp" and ".shx", the interval and the values in a UTF-8 dBASE table
// with its ".cpg", and the coordinate system's WKT text in ".prj" when the geography has a valid
// one. Every file is written under a temporary name beside the target and takes its name only when
// all of them are complete: a failure or a cancel leaves neither partial files nor a stale ".prj".

#include "DataId.h"
#include "TimeAPI.h"

#include <QList>
#include <QString>
#include <QStringList>

class MVectorData;

class ShapefileExport
{
public:
    enum Outcome {
        Written,
        Cancelled,
        Failed // Message() says why
    };

    ShapefileExport(MVectorData& geography, const QString& missingCode, const QList<DataId>& datasets,
                    const QString& fileName, qint64 start, qint64 end, const TimeStep& step, bool regularIncrements);

    // Runs under the shared progress dialog, which the caller opens: the shapes take the first
    // half of the bar, the table the second.
    Outcome Write();
    QString Message() const { return mMessage; }
    // "dataset name -> field name" for each dataset, once the table's fields exist.
    QStringList FieldNames() const { return mFieldNames; }

    // The companion of a ".shp" file name: its ending replaced, or appended when it has none.
    static QString Companion(const QString& fileName, const char* extension);

private:
    MVectorData& mGeography;
    QString mMissingCode;
    QList<DataId> mDatasets;
    QString mFileName;
    qint64 mStart;
    qint64 mEnd;
    TimeStep mStep;
    bool mRegular;
    QString mMessage;
    QStringList mFieldNames;
};
