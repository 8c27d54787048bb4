#pragma once
// A dataset row of the import's dataset tree: one column of the file with the time stamp its
// values get. Renaming the row changes only the shown name, never the column's name in the file.

#include "importers/ImportField.h"

#include <QTreeWidgetItem>

class DatasetItem : public QTreeWidgetItem
{
public:
    DatasetItem(const ImportField& column, const QString& name, int timeFormat);

    // Stores the stamp and shows its text.
    void SetTimeStamp(const TimeStamp& stamp, int timeFormat);

    ImportField mColumn;
};
