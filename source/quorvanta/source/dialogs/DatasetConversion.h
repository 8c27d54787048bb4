#pragma once
// "Convert data type" of a vector dataset: asks for the new name and type, then makes the new
// dataset beside the old one (same folder, storage and realizations) with the converted values.
// The old dataset is never changed.

#include "DataId.h"

#include <QString>

class MVectorDataSource;

class DatasetConversion
{
public:
    // The whole command: dialog, conversion, and the report of a failure.
    static void Run(MVectorDataSource& source, DataId id);
    // The new dataset's id, announced; -1 when nothing was made (the dataset's own type, or a cancel).
    static int Convert(MVectorDataSource& source, int datasetId, const QString& name, int newType, int decimals);
};
