/*
 * Connects a graph's layer to the single item that paints it and to the selection of its
 * geography. The current stamp index drives everything: UpdateTime and StampsChanged choose it
 * through StampAt, ShowStamp stores it and asks for a repaint, and picking and selection bounds
 * find nothing while it is -1. Selecting does not touch the item directly; clicks and rubber bands
 * change the geography's attributes, and AttributeChanged repaints. A subclass must have set the
 * item before these methods run, as most use it unchecked.
 */
#include "plots/GraphItemLayer.h"

#include "plots/GraphLayerItem.h"

#include "layers/LayerCanvasHost.h"
#include "map/MGeoLayerCanvas.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MAttributes.h"
#include "MGeoData.h"

#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>

namespace {

constexpr int kSelectedState = 1;

} // namespace

GraphItemLayer::GraphItemLayer(MGeoData* geography) : MGeoLayer(geography, MLayer::Points) {}

GraphItemLayer::GraphItemLayer(MGeoData* geography, int layerType) : MGeoLayer(geography, layerType) {}

// Deleting a graphics item also takes it out of its scene, so no separate removal is needed.
GraphItemLayer::~GraphItemLayer() { delete mItem; }

QGraphicsItem* GraphItemLayer::GetItem() const { return mItem; }

// A null scene just takes the item out of the one it is in. Visibility is set again each time, so
// the item matches the layer wherever it lands.
void GraphItemLayer::PlaceItemIn(QGraphicsScene* scene)
{
    if (mItem->scene() != scene) {
        if (mItem->scene())
            mItem->scene()->removeItem(mItem);
        if (scene)
            scene->addItem(mItem);
    }
    mItem->setVisible(IsVisible());
}

// Where stamps overlap, the first one that contains the time wins.
int GraphItemLayer::StampAt(qint64 time) const
{
    if (StampCount() == 1 && GetGeoData() && GetGeoData()->IsStatic())
        return 0;
    for (size_t i = 0; i < StampCount(); ++i)
        if (StampOf(i).contains(time))
            return int(i);
    return -1;
}

void GraphItemLayer::ShowStamp(int index)
{
    if (index == mCurrent)
        return;
    mCurrent = index;
    mItem->update();
}

void GraphItemLayer::StampsChanged()
{
    // Forgets the index first, since the same number may now stand for a different stamp and
    // ShowStamp would otherwise return early without a repaint.
    mCurrent = -1;
    mItem->BoundsChanged();
    ShowStamp(StampAt(GetTime()));
}

// Here the item is invalidated before its repaint, while a change of stamp or selection asks for
// the repaint alone.
void GraphItemLayer::LookChanged()
{
    mItem->Invalidate();
    mItem->update();
}

bool GraphItemLayer::UpdateTime(qint64 time)
{
    const bool changed = MGeoLayer::UpdateTime(time);
    ShowStamp(StampAt(GetGeoData() && GetGeoData()->IsStatic() ? 0 : time));
    return changed;
}

void GraphItemLayer::SetVisible(bool visible)
{
    MGeoLayer::SetVisible(visible);
    mItem->setVisible(visible);
}

// Converts half a marker, plus one pixel of slack, from screen to world units. A marker of 7
// pixels gives 7 / 2 + 1 = 4.5 pixels, which at a scale of 0.5 is 9 world units. The larger of the
// normal and selected sizes counts, so an enlarged selected mark can be hit at its edge. The
// absolute value allows for a flipped axis, and a zero scale gives no reach instead of a division
// by zero.
QSizeF GraphItemLayer::PickReach(int pointSize) const
{
    const QGraphicsView* view = mView ? mView->GetHostView() : nullptr;
    if (!view)
        return QSizeF(0, 0);
    const QTransform transform = view->transform();
    const double pixels = std::max(pointSize, GetSelectedPointSize()) / 2.0 + 1.0;
    const double sx = std::abs(transform.m11()), sy = std::abs(transform.m22());
    return QSizeF(sx > 0 ? pixels / sx : 0, sy > 0 ? pixels / sy : 0);
}

bool GraphItemLayer::SelectAtPoint(const QPointF& worldPoint, bool toggle)
{
    MAttributes* attributes = GetAttributes();
    if (!attributes)
        return false;
    QSet<unsigned> ids;
    // A click that meets no mark, or comes while no stamp is shown, goes on with an empty set and
    // still returns true.
    const int object = mCurrent >= 0 ? ObjectAt(worldPoint, PickReach(mPointSize)) : -1;
    if (object >= 0)
        ids.insert(unsigned(object));
    if (toggle)
        attributes->ToggleAttributeIds(kSelectedState, ids);
    else
        attributes->SetAttributeIds(kSelectedState, ids, true);
    UpdateLinkedViews();
    return true;
}

bool GraphItemLayer::SelectInRects(const QRectF& current, const QRectF& previous, bool additive)
{
    MAttributes* attributes = GetAttributes();
    if (!attributes)
        return false;
    // Rectangles are normalized because a band dragged up or to the left has negative width or
    // height. A null one, such as before the first drag step, holds no objects.
    const auto inRect = [this](const QRectF& rect) {
        return mCurrent < 0 || rect.isNull() ? QSet<unsigned>()
                                             : ObjectsInRect(rect.normalized(), PickReach(mPointSize));
    };
    const QSet<unsigned> inside = inRect(current);
    // Only objects the band has just left are deselected: going from {1, 2, 3} to {2, 3, 4} clears
    // 1 and then selects 2, 3 and 4. An additive band clears nothing, so objects it has passed
    // over stay selected.
    if (!additive) {
        QSet<unsigned> left = inRect(previous);
        left.subtract(inside);
        attributes->SetAttributeIds(kSelectedState, left, false);
    }
    attributes->SetAttributeIds(kSelectedState, inside, true);
    UpdateLinkedViews();
    return true;
}

QRectF GraphItemLayer::GetSelectionBounds()
{
    QRectF bounds(0, 0, 0, 0);
    if (mCurrent < 0)
        return bounds;
    const SelectionBytes selection(GetAttributes());
    bool first = true;
    for (size_t k = 0; k < ShownCount(); ++k) {
        if (!selection.IsSelected(ShownObject(k)))
            continue;
        // Starts from the first selected mark, as uniting with the initial rectangle would stretch
        // the bounds to the origin.
        bounds = first ? ShownRect(k) : UniteRects(bounds, ShownRect(k));
        first = false;
    }
    return bounds;
}

void GraphItemLayer::AttributeChanged(const changedAttributes&)
{
    mItem->update();
    if (mView)
        mView->AnnounceSelectionChange();
}

// Stops at the first bad record, and layers restored before it stay on the canvas. The caller
// learns of the failure from the stream's status alone.
void GraphItemLayer::RestoreLayers(QDataStream& stream, MGeoLayerCanvas* canvas,
                                   const std::function<MGeoLayer*(MGeoData*)>& makeLayer)
{
    qint32 count = 0;
    stream >> count;
    const ControllerBase* program = InstalledController();
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 geographyId = -1;
        stream >> geographyId;
        // The id is looked up only after a good read, and an unknown id gives null, which ends in
        // the corrupt status below.
        MGeoData* geography =
            program && stream.status() == QDataStream::Ok ? program->GetGeoData().value(geographyId, nullptr) : nullptr;
        MGeoLayer* layer = geography ? makeLayer(geography) : nullptr;
        if (!layer) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        layer->Restore(stream);
        // makeLayer has already put the layer on the canvas, so a failed or mismatched record must
        // take it off again. QDataStream keeps its first error, so a read past the end is still
        // reported as such.
        if (stream.status() != QDataStream::Ok || layer->GetGeoData() != geography) {
            canvas->RemoveGeoLayer(layer, true);
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
    }
}
