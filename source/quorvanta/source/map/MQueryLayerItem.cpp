/*
 * Makes an entry without a parent; its creator must insert it into the tree.
 */
#include "map/MQueryLayerItem.h"

MQueryLayerItem::MQueryLayerItem(MLayer* layer, const QString& name) : layer(layer) { setText(0, name); }

MQueryLayerItem::~MQueryLayerItem() = default;
