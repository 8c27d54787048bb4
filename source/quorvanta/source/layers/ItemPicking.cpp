#include "layers/ItemPicking.h"

#include "layers/MGraphicsBase.h"

#include <QGraphicsItem>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Qt widens a box of no width or height by this much on each side before testing it.
constexpr double kNullWidening = 0.00001;

void WidenNull(QRectF& rect)
{
    if (rect.width() == 0)
        rect.adjust(-kNullWidening, 0, kNullWidening, 0);
    if (rect.height() == 0)
        rect.adjust(0, -kNullWidening, 0, kNullWidening);
}

// Qt leaves out items whose opacity is below this.
constexpr double kTransparent = 0.001;

} // namespace

bool ItemPicking::Picks(const QGraphicsItem& item, const QRectF& rect, Qt::ItemSelectionMode mode)
{
    if (!item.isVisible() || item.effectiveOpacity() < kTransparent)
        return false;
    QRectF bounds = item.boundingRect();
    WidenNull(bounds);
    const QTransform scene = item.sceneTransform();
    const bool translated = scene.type() <= QTransform::TxTranslate;
    const QRectF sceneBounds = translated ? bounds.translated(scene.dx(), scene.dy()) : scene.mapRect(bounds);
    const bool contained = mode == Qt::ContainsItemShape || mode == Qt::ContainsItemBoundingRect;
    // Qt compares the rectangle with the item's own box here, not with its box in the scene.
    if (contained ? !(rect != bounds && rect.contains(sceneBounds)) : !rect.intersects(sceneBounds))
        return false;
    if (mode != Qt::ContainsItemShape && mode != Qt::IntersectsItemShape)
        return true;
    QPainterPath path;
    path.addRect(rect);
    if (translated)
        path.translate(-scene.dx(), -scene.dy());
    else
        path = scene.inverted().map(path);
    return item.collidesWithPath(path, mode);
}

void ItemPicking::TopmostFirst(QVector<MGraphicsBase*>& items)
{
    struct Placed
    {
        double z;
        MGraphicsBase* item;
    };
    std::vector<Placed> placed;
    placed.reserve(size_t(items.size()));
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const QGraphicsItem* graphics = (*it)->AsGraphicsItem();
        placed.push_back({ graphics ? graphics->zValue() : -HUGE_VAL, *it });
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.z > b.z; });
    for (size_t i = 0; i < placed.size(); ++i)
        items[int(i)] = placed[i].item;
}
