#pragma once
// Picks a layer's graphics items by a rectangle of the scene as QGraphicsScene::items(rect, mode,
// Qt::DescendingOrder, ...) picks them, for candidates that the layer finds through its spatial
// tree instead of through the scene's index: the same test of each item and the same order.

#include <QRectF>
#include <QVector>
#include <QtGlobal>

class MGraphicsBase;
class QGraphicsItem;

namespace ItemPicking {

// Whether the scene rectangle picks the item, a top-level item that ignores no transformation:
// shown and not transparent, its bounding rectangle meeting the rectangle (inside it in the
// Contains modes) and, in the shape modes, its shape too.
bool Picks(const QGraphicsItem& item, const QRectF& rect, Qt::ItemSelectionMode mode);

// Puts items that were added to their scene in this order into the scene's order from the top:
// the higher z value first, and at one z value the later added first.
void TopmostFirst(QVector<MGraphicsBase*>& items);

} // namespace ItemPicking
