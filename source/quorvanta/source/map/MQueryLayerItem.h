#pragma once
// One layer's entry in a map's query window, with its dataset rows by dataset id.

#include "DataId.h"

#include <QMap>
#include <QTreeWidgetItem>

class MLayer;
class MQueryDataSetItem;

class MQueryLayerItem : public QTreeWidgetItem
{
public:
    MQueryLayerItem(MLayer* layer, const QString& name);
    ~MQueryLayerItem() override;

    MLayer* GetLayer() const { return layer; }

    QMap<DataId, MQueryDataSetItem*> mData2ChildMap;

private:
    MLayer* layer;
};
