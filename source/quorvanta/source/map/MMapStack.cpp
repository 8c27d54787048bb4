/*
 * Shows, saves and reloads a stack of geography layers on the older drawing surface. The layers
 * live in mView, and the code asks it for them each time instead of keeping a list of its own.
 * Restore follows the field order of Save, with extra fields for older versions, and has
 * CreateLayer build and add a layer before that layer reads its own record. Time changes,
 * geography tests and the context menu walk the list from GetGeoLayers. Mouse positions and layers
 * that lose their data are passed to mOwner, if one is set.
 */
#include "map/MMapStack.h"

#include "AdjacencySet.h"
#include "base/ProgramServices.h"
#include "dialogs/CreateSubsetGeographyDlg.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "layers/LayerKind.h"
#include "layers/LayerKindRegistry.h"
#include "layers/LayerWeightSetChoice.h"
#include "frames/MFrameWindow.h"
#include "geography/MGeoRasterData.h"
#include "geography/MGeoVectorData.h"
#include "map/MLayerView.h"
#include "map/MMapStackWindow.h"
#include "layers/MRasterLayer.h"
#include "schemes/MSingleColorScheme.h"
#include "layers/MVELTLayer.h"
#include "frames/ParentWindows.h"
#include "base/ProgressSection.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QActionGroup>
#include <QDataStream>
#include <QIcon>
#include <QIODevice>
#include <QMenu>

#include <exception>
#include <memory>

namespace {

// The record of an old project holds at least a geography id and an empty name per layer.
constexpr qint64 kMinimumLayerBytes = 8;

// Names longer than 25 characters are cut in the progress text.
QString ShortName(const QString& name) { return name.size() > 25 ? name.left(22) + QStringLiteral("...") : name; }

} // namespace

MMapStack::MMapStack() : MLayerStack(nullptr)
{
    mView->SetUseMargins(true);
    mView->SetAspectType(MLayerView::KeepWorld);
}

// ---- Record -----------------------------------------------------------------------------------

void MMapStack::Save(QDataStream& stream)
{
    // The order of these writes is the format: view, font, layer count, then for each layer a
    // geography id, a name and the layer's own record. Restore reads by position, so a field added
    // or moved here shifts everything behind it.
    mView->Save(stream);
    stream << mFont;
    const QList<MLayer*> layers = mView->GetLayers();
    stream << qint32(layers.size());
    for (MLayer* layer : layers) {
        auto* geoLayer = dynamic_cast<MGeoLayer*>(layer);
        VELT_ASSERT_MSG(geoLayer, "geolayer");
        // A layer without geography is stored under id -1. The casts to qint32 fix the width at
        // four bytes, which is what Restore reads back.
        stream << qint32(geoLayer->GetGeoData() ? geoLayer->GetGeoData()->GetId() : -1) << layer->GetName();
        layer->Save(stream);
    }
}

void MMapStack::Restore(QDataStream& stream)
{
    const int v = loadingVersionNumber;
    mView->Restore(stream);
    stream >> mFont;
    // Records up to version 112000 carry an old view size and a point in it between the font and
    // the layer count. All four values are read even when they are not used, or the count would be
    // taken from the wrong bytes.
    if (v <= 112000) {
        double ignored = 0;
        qint32 width = 0, height = 0;
        QPoint visible;
        stream >> ignored >> width >> height >> visible;
        if (stream.status() == QDataStream::Ok && width > 0 && height > 0) {
            const Rect2D w = mView->GetWorldRect();
            // The point is scaled from the old size into the world rectangle, with y flipped
            // because it counts downwards in the record. For a world of 0 to 1000 by 0 to 500, a
            // size of 400 by 200 and the point (100, 50), the centre is x = 1000 * 100 / 400 = 250
            // and y = 500 * (1 - 50 / 200) = 375. The test above keeps a zero size out of the
            // divisions.
            const QPointF centre(w.xmin + (w.xmax - w.xmin) * visible.x() / width,
                                 w.ymin + (w.ymax - w.ymin) * (1.0 - double(visible.y()) / height));
            mView->SetRestoredCentre(centre);
            mView->SetZoom(QSizeF(width, height), centre);
        }
    }
    // A progress bar must already be open: CreateLayer then builds each layer under it instead of
    // opening a progress of its own per layer.
    VELT_ASSERT_MSG(VELT_Progress::UsingProgressBar(), "VELT_Progress::UsingProgressBar()");
    {
        ProgressSection section;
        ProgressSection::Text(QStringLiteral("Creating \"%1\"").arg(ShortName(mOwner ? mOwner->GetName() : QString())));
        qint32 count = 0;
        stream >> count;
        // The count must not be negative and must fit the bytes that are left, at 8 per layer:
        // with 80 bytes left, 10 layers pass and 11 do not. A refused count becomes 0, so no layer
        // is read, but RestoreView below still runs.
        if (stream.status() != QDataStream::Ok || count < 0
            || (stream.device() && count > stream.device()->bytesAvailable() / kMinimumLayerBytes)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            count = 0;
        }
        ControllerBase* controller = InstalledController();
        for (qint32 i = 0; i < count; ++i) {
            ProgressSection::Item(i, count);
            qint32 geographyId = -1;
            stream >> geographyId;
            // Versions from 105000 up to, but not including, 111500 have one more number between
            // the id and the name. It has to be consumed, or the name would be read four bytes too
            // early.
            if (v >= 105000 && v < 111500) {
                qint32 ignored = 0;
                stream >> ignored;
            }
            QString name;
            stream >> name;
            if (stream.status() != QDataStream::Ok)
                break;
            // An unknown id gives null. So does a missing controller, in which case the first
            // layer ends the loop without a log line.
            MGeoData* geography = controller ? controller->GetGeoData().value(geographyId, nullptr) : nullptr;
            // The layer records carry no length: nothing after an unknown geography can be found.
            if (!geography) {
                // The log text is markup, so the name is escaped. It is also filled in last, so a
                // "%" sequence inside a name is not taken for a placeholder.
                if (controller)
                    controller->AddToLog(QStringLiteral("<b>Warning:</b> a map of the project shows a geography "
                                                        "(id %1) that the project does not hold; its layers from "
                                                        "\"%2\" on are not shown.")
                                             .arg(geographyId)
                                             .arg(name.toHtmlEscaped()),
                                         true);
                // The stream's status is left as it is, unlike after a damaged layer below, so a
                // caller that tests it sees no failure.
                break;
            }
            // Adding at index i repeats the order Save wrote. The layer is in the stack before its
            // own record is read, which is why a failed read has to take it out again.
            MGeoLayer* layer = CreateLayer(geography, name, DataId(-1), i);
            if (!layer)
                break;
            // A damaged layer record ends the map as an unknown geography does.
            bool read = true;
            try {
                layer->Restore(stream);
            } catch (const std::exception&) {
                read = false;
            }
            if (!read || stream.status() != QDataStream::Ok) {
                RemoveLayer(layer, true);
                if (controller)
                    controller->AddToLog(QStringLiteral("<b>Warning:</b> the map layer \"%1\" of the project is "
                                                        "damaged; it and the layers after it are not shown.")
                                             .arg(name.toHtmlEscaped()),
                                         true);
                stream.setStatus(QDataStream::ReadCorruptData);
                break;
            }
        }
    }
    RestoreView();
}

// ---- Layers -----------------------------------------------------------------------------------

MGeoLayer* MMapStack::CreateLayer(MGeoData* geography, const QString& name, const DataId&, int position)
{
    // The layer is built completely before AddLayer, so a cancelled or failed build returns null
    // and leaves the stack as it was.
    MGeoLayer* layer = nullptr;
    bool polygons = false;
    if (auto* vector = qobject_cast<MGeoVectorData*>(geography)) {
        // A geometry no kind draws is the layer's internal error.
        const LayerKind* kind = LayerKindRegistry::ForGeography(*vector);
        polygons = kind && kind->FramesPlainFill();
        auto built = std::make_unique<MVELTLayer>(kind ? kind->Code() : -1, vector);
        bool done = false;
        if (VELT_Progress::UsingProgressBar()) {
            done = built->BuildDrawableGeography();
        } else {
            VELT_Progress progress("New layer", "Creating layer...", "Cancel");
            done = built->BuildDrawableGeography();
        }
        if (!done)
            return nullptr;
        // Up to here the unique_ptr deletes the layer on an early return or a throw; from here on
        // a plain pointer goes to the stack.
        layer = built.release();
    } else if (qobject_cast<MGeoRasterData*>(geography)) {
        // Whatever the raster layer's constructor throws ends as null, so callers handle it like a
        // cancelled vector build.
        try {
            layer = new MRasterLayer(geography);
        } catch (...) {
            return nullptr;
        }
    } else {
        return nullptr;
    }
    AddLayer(layer, position);
    // The layers of a map stack show no dataset until their records give them their schemes; a
    // raster layer starts with its own.
    if (!qobject_cast<MGeoRasterData*>(geography)) {
        layer->SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(QColor(), 1, 1), DataId(-1)));
        if (polygons)
            layer->SetLineColorScheme(MLayerColorScheme(new MSingleColorScheme(QColor(0, 0, 0), 1, 1), DataId(-1)));
    }
    layer->SetName(name);
    return layer;
}

QList<MGeoLayer*> MMapStack::GetGeoLayers() const
{
    QList<MGeoLayer*> layers;
    for (MLayer* layer : mView->GetLayers()) {
        auto* geoLayer = dynamic_cast<MGeoLayer*>(layer);
        VELT_ASSERT_MSG(geoLayer, "geolayer");
        layers.append(geoLayer);
    }
    return layers;
}

bool MMapStack::UpdateTime(qint64 time, bool repaint)
{
    const QList<MGeoLayer*> layers = GetGeoLayers();
    bool changed = false;
    // The |= has no short circuit, so every layer gets the new time even after an earlier one has
    // reported a change.
    for (int i = layers.size() - 1; i >= 0; --i)
        changed |= layers[i]->UpdateTime(time);
    if (changed && repaint)
        mView->Redraw();
    return changed;
}

bool MMapStack::UsesGeography(MGeoData* geography)
{
    for (MGeoLayer* layer : GetGeoLayers()) {
        if (layer->UsesGeography(geography))
            return true;
    }
    return false;
}

void MMapStack::GeographyDying(MGeoData* geography)
{
    // Layers are matched by data source, not by geography, so a layer on another geography of the
    // same source goes too. They are collected first because the owner removes them from the view.
    // Without an owner they stay.
    QList<MGeoLayer*> dying;
    for (MGeoLayer* layer : GetGeoLayers()) {
        if (layer->UsesDataSource(geography->GetDataSource()))
            dying.append(layer);
    }
    if (!dying.isEmpty() && mOwner)
        mOwner->LayersLoseTheirData(dying);
}

void MMapStack::ShowPosition(const QString& text)
{
    if (mOwner)
        mOwner->ShowPosition(text);
}

void MMapStack::QueryAt(const QPoint& point)
{
    // The order matters to listeners: they are told to get ready before the location arrives,
    // converted from view to world coordinates.
    emit PrepareQueryWindowSignal();
    emit UpdateQueryInformationSignal(mView->MapToWorld(QPointF(point)));
}

// ---- Context menu -----------------------------------------------------------------------------

void MMapStack::FillContextMenu(QMenu* menu)
{
    QList<MGeoLayer*> visible;
    for (MGeoLayer* layer : GetGeoLayers()) {
        if (layer->IsVisible())
            visible.append(layer);
    }
    MGeoLayer* first = visible.isEmpty() ? nullptr : visible.first();
    const bool selected = first && first->HasSelection();
    auto* vector = first ? qobject_cast<MVectorData*>(first->GetGeoData()) : nullptr;

    menu->addAction(tr("Inspect this location"), this, &MMapStack::HandleQueryClick);
    menu->addSeparator();
    if (selected)
        menu->addAction(tr("Zoom to selected"), this, &MMapStack::ZoomToSelected);
    if (mView->IsUsingSelectionRect())
        menu->addAction(tr("Zoom to selection rectangle"), this, &MMapStack::ZoomToSelectionRect);
    menu->addAction(tr("Select all"), mView, &MLayerView::SelectAll, QKeySequence(Qt::CTRL + Qt::Key_A));
    menu->addAction(tr("Deselect all"), mView, &MLayerView::DeselectAll, QKeySequence(Qt::CTRL + Qt::Key_D));
    if (selected)
        menu->addAction(tr("Invert selection"), mView, SLOT(InvertSelection()));
    // This looks at all layers, hidden ones included, while the other selection entries depend on
    // the first visible layer.
    bool anySelected = false;
    for (MGeoLayer* layer : GetGeoLayers())
        anySelected = anySelected || (qobject_cast<MVectorData*>(layer->GetGeoData()) && layer->HasSelection());
    if (anySelected)
        menu->addAction(tr("New geography from selected"), this, SLOT(CreateSubsetGeography()));
    // The entry needs a vector geography and at least one object that would remain: 9 of 10
    // selected shows it, 10 of 10 does not.
    if (selected && vector && first->GetSelectedCount() < first->GetObjectCount())
        menu->addAction(tr("Remove selected objects"), this, SLOT(RemoveSelectedObjects()));
    if (selected || mView->IsUsingSelectionRect())
        menu->addSeparator();

    // The submenu is a child of the menu and goes with it. If no visible layer has weight sets it
    // stays empty and is deleted below instead of being shown.
    auto* neighbours = new QMenu(tr("Show object neighbors"), menu);
    for (MGeoLayer* layer : visible) {
        VELT_ASSERT_MSG(layer, "layer");
        MGeoData* geography = layer->GetGeoData();
        const QList<int> sets = geography ? geography->GetSpatialWeightsIds() : QList<int>();
        if (sets.isEmpty())
            continue;
        QMenu* sub = neighbours->addMenu(layer->GetName());
        auto* group = new QActionGroup(sub);
        group->setExclusive(true);
        for (int id : sets) {
            const AdjacencySet* set = geography->GetSpatialWeightSet(id);
            QAction* action = sub->addAction(set ? set->GetName() : QString());
            action->setCheckable(true);
            // The layer and the set travel as one value, whatever the size of their ids.
            action->setData(QVariant::fromValue(LayerWeightSetChoice { layer->GetLayerId(), id }));
            action->setChecked(layer->GetUseSelectedObjectWeightSet() && layer->GetSelectedObjectWeightSetId() == id);
            group->addAction(action);
        }
        connect(sub, &QMenu::triggered, this, &MMapStack::SelectedObjectAdjacencyTypeChanged);
    }
    if (neighbours->actions().isEmpty())
        delete neighbours;
    else
        menu->addMenu(neighbours);

    QAction* copy = menu->addAction(tr("Copy\tCtrl+C"));
    // The slot is found by name at run time, so renaming it in the window class breaks this entry
    // without a compile error.
    if (MFrameWindow* frame = GetParentFrameWindow(parentWidget()))
        connect(copy, SIGNAL(triggered()), frame, SLOT(CopyMaptoClipboard()));
    menu->addAction(QIcon(QStringLiteral(":/file images/print.png")), tr("Print"), this, &MMapStack::Print);
}

void MMapStack::CreateSubsetGeography() { CreateSubsetGeographyDlg::RunForLayers(mView->GetLayers(), this); }

void MMapStack::RemoveSelectedObjects()
{
    mView->ZoomToFit();
    MGeoLayer* first = nullptr;
    // This must find the same layer as FillContextMenu, the first visible one, since that is the
    // layer the entry was offered for.
    for (MLayer* layer : mView->GetLayers()) {
        if (!layer->IsVisible())
            continue;
        first = dynamic_cast<MGeoLayer*>(layer);
        VELT_ASSERT_MSG(first, "geoLayer");
        break;
    }
    auto* vector = first ? qobject_cast<MGeoVectorData*>(first->GetGeoData()) : nullptr;
    VELT_ASSERT_MSG(vector, "gvd");
    if (ProgramServices* controller = ProgramServices::Instance())
        controller->RemoveObjects(vector);
}

void MMapStack::SelectedObjectAdjacencyTypeChanged(QAction* action)
{
    const LayerWeightSetChoice choice = action->data().value<LayerWeightSetChoice>();
    // The layer is looked up by id when the entry is chosen; the menu entry itself holds no
    // pointer to it.
    auto* layer = dynamic_cast<MGeoLayer*>(mView->GetLayer(choice.layerId));
    VELT_ASSERT_MSG(layer && layer->GetGeoData(), "layer");
    // Unlike the map window, any choice switches a shown neighbour display off.
    if (layer->GetUseSelectedObjectWeightSet())
        layer->SetSelectedObjectWeightSetId(-1);
    else
        layer->SetSelectedObjectWeightSetId(choice.weightSetId);
}
