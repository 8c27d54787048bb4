#include "layers/MarkerSpan.h"

#include "layers/MGraphicsPoint.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTransform>
#include <QVariant>

#include <cmath>

namespace {

const char* const kProperty = "markerSpan";

bool Usable(double units) { return std::isfinite(units) && units > 0; }

} // namespace

QSizeF MarkerSpan::Of(const QGraphicsScene* scene)
{
    const QVariant span = scene ? scene->property(kProperty) : QVariant();
    return span.isValid() ? span.toSizeF() : QSizeF(1, 1);
}

QSizeF MarkerSpan::UnitsPerPixel(const QTransform& transform)
{
    // The scene box of a device pixel: each scene axis takes both device steps' share of it.
    const QTransform inverse = transform.inverted();
    const double x = std::fabs(inverse.m11()) + std::fabs(inverse.m21());
    const double y = std::fabs(inverse.m12()) + std::fabs(inverse.m22());
    if (!Usable(x) || !Usable(y) || !transform.isInvertible())
        return QSizeF();
    return QSizeF(x, y);
}

QSizeF MarkerSpan::Next(const QSizeF& current, const QSizeF& needed)
{
    if (needed.isEmpty())
        return current;
    // Twice the units of a pixel at least: the markers' bounds are not centred on the position,
    // and a view that flips an axis puts the longer side where the bounds have the shorter. A new
    // span leaves some room for the view to show more per pixel (a scroll bar gone) before the
    // markers are bounded anew; not much, as wide bounds cost the scene's index and its queries.
    const double slack = 1 + 1e-9;
    const bool covered = !current.isEmpty() && needed.width() * kMargin <= current.width() * slack
                         && needed.height() * kMargin <= current.height() * slack;
    const bool wasteful = !current.isEmpty() && needed.width() * kShrink < current.width()
                          && needed.height() * kShrink < current.height();
    if (covered && !wasteful)
        return current;
    return needed * (kMargin * kRoom);
}

void MarkerSpan::Follow(const QGraphicsView* view) { Follow(view->scene(), view->transform()); }

void MarkerSpan::Follow(QGraphicsScene* scene, const QTransform& transform)
{
    if (!scene)
        return;
    const QVariant stored = scene->property(kProperty);
    const QSizeF current = stored.isValid() ? stored.toSizeF() : QSizeF();
    const QSizeF span = Next(current, UnitsPerPixel(transform));
    if (span == current)
        return;
    scene->setProperty(kProperty, span);
    // Unsorted: only the markers are wanted.
    QVector<MGraphicsPoint*> markers;
    for (QGraphicsItem* item : scene->items(Qt::SortOrder(-1)))
        if (auto* point = dynamic_cast<MGraphicsPoint*>(item))
            markers << point;
    if (markers.isEmpty())
        return;
    // The scene's tree index would take each marker out and put it back one by one, which costs
    // far more than building it afresh for them all.
    const QGraphicsScene::ItemIndexMethod method = scene->itemIndexMethod();
    const int depth = scene->bspTreeDepth();
    if (method == QGraphicsScene::BspTreeIndex)
        scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    for (MGraphicsPoint* point : qAsConst(markers))
        point->SetPixelSpan(span);
    if (method == QGraphicsScene::BspTreeIndex) {
        scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
        scene->setBspTreeDepth(depth);
        // A new index learns the scene's extent only when it next changes; until then it would
        // split an empty rectangle and put every item in one leaf.
        emit scene->sceneRectChanged(scene->sceneRect());
    }
}
