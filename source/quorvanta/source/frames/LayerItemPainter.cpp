#include "frames/LayerItemPainter.h"

#include "layers/MGraphicsBase.h"
#include "layers/MLayer.h"
#include "layers/MarkerSpan.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QVector>

#include <algorithm>
#include <vector>

namespace {

struct Entry
{
    MGraphicsBase* item;
    QGraphicsItem* graphics;
};

// The items of one z value, in drawing order.
struct Level
{
    double z = 0;
    QVector<Entry> items;
};

// The level of the z value, made in z order when there is none: a canvas has a few.
Level& LevelOf(std::vector<Level>& levels, double z)
{
    const auto at = std::lower_bound(levels.begin(), levels.end(), z,
                                     [](const Level& level, double value) { return level.z < value; });
    if (at != levels.end() && at->z == z)
        return *at;
    Level level;
    level.z = z;
    return *levels.insert(at, level);
}

// Saves the painter's state and restores it on the way out, also when an item's drawing fails.
class PainterState
{
public:
    explicit PainterState(QPainter* painter) : mPainter(painter) { mPainter->save(); }
    ~PainterState() { mPainter->restore(); }
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter* mPainter;
};

} // namespace

void LayerItemPainter::Draw(QPainter* painter, const QRectF& exposed, const QList<MLayer*>& layers, QWidget* widget)
{
    const QTransform view = painter->worldTransform();
    const QSizeF unitsPerPixel = MarkerSpan::UnitsPerPixel(view);
    if (unitsPerPixel.isEmpty())
        return;
    // From the bottom of the stack up; a stable sort keeps that order among equal z values.
    QList<MLayer*> order;
    for (auto it = layers.crbegin(); it != layers.crend(); ++it)
        order.append(*it);
    std::stable_sort(order.begin(), order.end(),
                     [](const MLayer* a, const MLayer* b) { return a->GetZValue() < b->GetZValue(); });
    std::vector<Level> levels;
    QVector<MGraphicsBase*> found;
    for (MLayer* layer : qAsConst(order)) {
        // A hidden layer has hidden every item.
        if (!layer->IsVisible())
            continue;
        found.clear();
        layer->ItemsToDraw(exposed, unitsPerPixel, found);
        Level* last = nullptr;
        for (MGraphicsBase* item : qAsConst(found)) {
            QGraphicsItem* graphics = item->AsGraphicsItem();
            if (!graphics || !graphics->isVisible())
                continue;
            const double z = graphics->zValue();
            // Taken again at each change of z value: making a level may move the others.
            if (!last || last->z != z)
                last = &LevelOf(levels, z);
            last->items.append({ item, graphics });
        }
    }
    QStyleOptionGraphicsItem option;
    option.exposedRect = exposed;
    // Items leave their pens and brushes on the painter for the next item, not for the view.
    const PainterState saved(painter);
    // Markers draw around device points with the world transform left as the identity; shapes draw
    // in their own coordinates, the scene's moved to their position.
    bool inDevice = false;
    QPointF placed;
    for (const Level& level : levels)
        for (const Entry& entry : level.items) {
            const QPointF position = entry.graphics->pos();
            if (entry.item->PaintsMarker()) {
                if (!inDevice) {
                    painter->setWorldTransform(QTransform());
                    inDevice = true;
                }
                entry.item->PaintMarkerAt(painter, view.map(position));
                continue;
            }
            if (inDevice || position != placed) {
                painter->setWorldTransform(QTransform::fromTranslate(position.x(), position.y()) * view);
                placed = position;
                inDevice = false;
            }
            entry.graphics->paint(painter, &option, widget);
        }
}
