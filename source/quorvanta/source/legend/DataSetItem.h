#pragma once
// A legend row that names a dataset by its key and display name.

#include "DataId.h"

#include <QTreeWidgetItem>

class DataSetItem : public QTreeWidgetItem
{
public:
    // Appended as the last child of the parent.
    DataSetItem(QTreeWidgetItem* parent, const DataId& id, const QString& text);

    DataId GetDataId() const { return mDataId; }

private:
    DataId mDataId;
};
