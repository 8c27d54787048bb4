/*
 * Shows the dataset's name in column 0 and keeps its key.
 */
#include "legend/DataSetItem.h"

DataSetItem::DataSetItem(QTreeWidgetItem* parent, const DataId& id, const QString& text)
    : QTreeWidgetItem(parent), mDataId(id)
{
    setText(0, text);
}
