#pragma once
// What the importers' Import receives about the datasets to make: each group becomes one dataset,
// each of its fields supplies the dataset's values at the field's time stamp.

#include "TimeStamp.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

struct ImportField
{
    QString name;
    int column = -1;  // the field's column index in the file
    int dataType = 1; // 1 decimal, 2 integer, 4 text
    TimeStamp stamp;  // the slice its values form when rows carry no time stamps
};

struct DatasetGroup
{
    QString name;
    QList<ImportField> fields;
};

// The importable fields of a file, in file order: column index, data type and unique name.
struct ImportColumns
{
    QVector<int> fields;
    QVector<int> types;
    QStringList names;
};
