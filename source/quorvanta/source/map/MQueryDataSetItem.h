#pragma once
// One dataset's row in a map's query window: its display name and the value last shown.

#include "DataId.h"
#include "MDatum.h"

#include <QTreeWidgetItem>

class MQueryDataSetItem : public QTreeWidgetItem
{
public:
    MQueryDataSetItem(QTreeWidgetItem* parent, const DataId& id, const QString& name);
    ~MQueryDataSetItem() override;

    DataId GetDatasetId() const { return mId; }
    const MDatum& GetValue() const { return mValue; }
    // Column 1: a missing value as a centred "-", anything else as text of 15 digits, left.
    void ShowValue(const MDatum& value);

private:
    DataId mId;
    MDatum mValue;
};
