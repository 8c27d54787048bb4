/*
 * Keeps the stamp in mColumn and the text in column 1 in step, since the constructor also uses
 * SetTimeStamp.
 */
#include "dialogs/DatasetItem.h"

#include "dialogs/ImportTimeFormat.h"

DatasetItem::DatasetItem(const ImportField& column, const QString& name, int timeFormat) : mColumn(column)
{
    setText(0, name);
    SetTimeStamp(column.stamp, timeFormat);
}

void DatasetItem::SetTimeStamp(const TimeStamp& stamp, int timeFormat)
{
    mColumn.stamp = stamp;
    setText(1, ImportTimeFormat::Text(stamp, timeFormat));
}
