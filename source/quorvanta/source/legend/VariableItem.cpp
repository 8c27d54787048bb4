/*
 * Builds a dataset's legend row, which can be dragged and dropped on but not selected.
 */
#include "legend/VariableItem.h"

VariableItem::VariableItem(QTreeWidgetItem* parent, MLayer* layer, const DataId& id, const QString& text)
    : DataSetItem(parent, id, text), mLayer(layer)
{
    setFlags(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled);
}
