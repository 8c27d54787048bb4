/*
 * Keeps a typed copy of the base canvas's layer list and runs selection, data suspension and
 * object removal over it. The base list is the source: each method here that adds, removes or
 * moves a layer changes that list first and then rebuilds the copy, so both stay in the same
 * order. Clicks and select-all start from the first visible layer of the copy, while deselecting
 * reaches every layer. Removing objects from a geography takes two calls, one before and one
 * after, and both drop the selection when a layer reports that it was affected.
 */
#include "map/MGeoLayerCanvas.h"

#include "base/ProgramServices.h"
#include "dialogs/CreateSubsetGeographyDlg.h"
#include "frames/MCanvasWindow.h"
#include "MGeoData.h"
#include "layers/MGeoLayer.h"
#include "geography/MGeoVectorData.h"
#include "frames/ParentWindows.h"
#include "velt_error.h"

#include <QGraphicsRectItem>

MGeoLayerCanvas::MGeoLayerCanvas(QWidget* parent) : MLayerCanvas(parent) {}

// The cast is unchecked, so the base list may hold nothing but geography layers. Call this after
// each change to mLayers; until then the copy can still name a layer that has been deleted.
void MGeoLayerCanvas::RebuildGeoLayers()
{
    mGeoLayers.clear();
    for (MLayer* layer : qAsConst(mLayers))
        mGeoLayers.append(static_cast<MGeoLayer*>(layer));
}

MGeoLayer* MGeoLayerCanvas::FindGeoLayer(int layerId) const
{
    for (MGeoLayer* layer : mGeoLayers)
        if (layer->GetLayerId() == layerId)
            return layer;
    return nullptr;
}

MGeoLayer* MGeoLayerCanvas::FirstVisibleGeoLayer() const
{
    for (MGeoLayer* layer : mGeoLayers)
        if (layer->IsVisible())
            return layer;
    return nullptr;
}

void MGeoLayerCanvas::AddGeoLayer(MGeoLayer* layer, int position)
{
    AddLayer(layer, position);
    RebuildGeoLayers();
}

void MGeoLayerCanvas::RemoveGeoLayer(MGeoLayer* layer, bool destroy)
{
    RemoveLayer(layer, destroy);
    RebuildGeoLayers();
}

MLayer* MGeoLayerCanvas::MoveLayer(int layerId, int position)
{
    MLayer* moved = MLayerCanvas::MoveLayer(layerId, position);
    RebuildGeoLayers();
    return moved;
}

bool MGeoLayerCanvas::HasStaticLayer() const
{
    for (MGeoLayer* layer : mGeoLayers)
        if (layer->IsStatic())
            return true;
    return false;
}

// Static layers are left out; with no others the result is a default TimeStamp.
TimeStamp MGeoLayerCanvas::GetTimeBounds() const
{
    TimeStamp bounds;
    for (MGeoLayer* layer : mGeoLayers)
        if (!layer->IsStatic())
            bounds += layer->GetTimeStamp();
    return bounds;
}

void MGeoLayerCanvas::SuspendDataUsage(MDataSource* source)
{
    for (MGeoLayer* layer : qAsConst(mGeoLayers))
        if (layer->UsesDataSource(source))
            layer->ReleaseData();
}

void MGeoLayerCanvas::ResumeDataUsage(MDataSource* source)
{
    for (MGeoLayer* layer : qAsConst(mGeoLayers))
        if (layer->UsesDataSource(source))
            layer->ReloadData();
}

// Matches by data source, not by geography, so layers of another geography read from the same
// source leave too. A null geography matches nothing. The layers are collected first and the
// window does the removing; without a window around the canvas nothing happens.
void MGeoLayerCanvas::RemoveLayersOfGeography(MGeoData* geography)
{
    QList<MGeoLayer*> leaving;
    for (MGeoLayer* layer : qAsConst(mGeoLayers))
        if (geography && layer->UsesDataSource(geography->GetDataSource()))
            leaving.append(layer);
    if (leaving.isEmpty())
        return;
    if (MCanvasWindow* window = GetParentCanvasWindow(this))
        window->RemoveLayers(leaving);
}

bool MGeoLayerCanvas::UsesGeography(MGeoData* geography) const
{
    for (MGeoLayer* layer : mGeoLayers)
        if (layer->UsesGeography(geography))
            return true;
    return false;
}

QList<MGeoLayer*> MGeoLayerCanvas::LayersOfGeography(int geographyId) const
{
    QList<MGeoLayer*> layers;
    for (MGeoLayer* layer : mGeoLayers)
        if (layer->GetGeoData() && layer->GetGeoData()->GetId() == geographyId)
            layers.append(layer);
    return layers;
}

void MGeoLayerCanvas::ObjectsWillBeRemoved(int geographyId, const QSet<int>& objectIndices)
{
    bool affected = false;
    // The |= does not short-circuit, so every layer of the geography is told even after one has
    // answered true.
    for (MGeoLayer* layer : LayersOfGeography(geographyId))
        affected |= layer->ObjectsWillBeRemoved(objectIndices);
    if (!affected)
        return;
    DeselectAll();
    RecalculateWorldRect();
}

void MGeoLayerCanvas::ObjectsWereRemoved(int geographyId, const QSet<int>& objectIndices)
{
    bool affected = false;
    for (MGeoLayer* layer : LayersOfGeography(geographyId))
        affected |= layer->ObjectsWereRemoved(objectIndices);
    if (!affected)
        return;
    DeselectAll();
    RecalculateWorldRect();
    ZoomToFit();
}

// ---- Selection ------------------------------------------------------------------------------

void MGeoLayerCanvas::SelectAll()
{
    HideSelectionRect();
    if (MGeoLayer* layer = FirstVisibleGeoLayer()) {
        layer->MakePrimarySelector();
        layer->SelectAll();
    }
}

void MGeoLayerCanvas::DeselectAll()
{
    HideSelectionRect();
    for (MGeoLayer* layer : qAsConst(mGeoLayers)) {
        layer->MakePrimarySelector();
        layer->ClearSelectionState();
    }
}

void MGeoLayerCanvas::ClickAt(const QPointF& point, bool extend, bool query)
{
    if (MGeoLayer* layer = FirstVisibleGeoLayer())
        layer->MakePrimarySelector();
    if (!extend && mSelectWhileDragging)
        DeselectAll();
    HideSelectionRect();
    mDragState = NoDrag;
    mPressPoint = point;
    if (!mSelectWhileDragging)
        return;
    for (MGeoLayer* layer : qAsConst(mGeoLayers)) {
        if (!layer->IsVisible())
            continue;
        layer->SelectAtPoint(point, extend);
        // A plain click stops at the first visible layer; a query goes on to the other visible
        // ones.
        if (!query)
            break;
    }
}

void MGeoLayerCanvas::CreateSubsetGeography() { CreateSubsetGeographyDlg::RunForLayers(GetLayers(), nullptr); }

void MGeoLayerCanvas::RemoveSelectedObjects()
{
    MGeoLayer* layer = FirstVisibleGeoLayer();
    auto* gvd = layer ? qobject_cast<MGeoVectorData*>(layer->GetGeoData()) : nullptr;
    // gvd is null when no layer is visible or the first visible one shows something other than
    // vector data, so callers need a visible vector layer.
    VELT_ASSERT_MSG(gvd, "gvd");
    if (ProgramServices* controller = ProgramServices::Instance())
        controller->RemoveObjects(gvd);
}
