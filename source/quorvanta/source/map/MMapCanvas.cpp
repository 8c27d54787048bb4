/*
 * Writes a map's layers to a stream, rebuilds them from current or older streams, and applies the
 * weight set picked for a layer's selected objects. Restore reads the base canvas state first,
 * then a layer count, then one layer at a time through ReadLayer, which hands older streams to
 * ReadOlderLayer. Both return an owned layer whose graphics items exist, or null, and a null ends
 * the restore with the layers added so far kept. The zoom is set last, once all layers are in.
 */
#include "map/MMapCanvas.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MGeoData.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "frames/MCanvasWindow.h"
#include "frames/ParentWindows.h"
#include "layers/LayerKindRegistry.h"
#include "layers/LayerWeightSetChoice.h"
#include "layers/MMapLayer.h"
#include "velt_error.h"

#include <QAction>
#include <QIODevice>
#include <QPoint>

namespace {

constexpr int kTaggedLayersVersion = 400000;

// Keeps the progress sections balanced whichever way the restore ends.
class ProgressSection
{
public:
    ProgressSection() { VELT_Progress::PushProgressBarSection(); }
    ~ProgressSection() { VELT_Progress::PopProgressBarSection(); }
    // A copy would pop the same section a second time.
    ProgressSection(const ProgressSection&) = delete;
    ProgressSection& operator=(const ProgressSection&) = delete;
};

// The fewest bytes one layer takes in a record: a tag and flags, or a geography id and a name.
constexpr qint64 kMinimumLayerBytes = 8;

MGeoData* ProjectGeography(int id)
{
    // Null both when no controller is installed and when the project has no geography of that id.
    const ControllerBase* controller = InstalledController();
    return controller ? controller->GetGeoData().value(id, nullptr) : nullptr;
}

} // namespace

MMapCanvas::MMapCanvas(QWidget* parent) : MGeoLayerCanvas(parent) {}

QString MMapCanvas::ProgressName(const QString& windowName)
{
    // A 26-character name becomes 22 characters plus the dots, so the result never exceeds 25.
    return windowName.size() > 25 ? windowName.left(22) + QStringLiteral("...") : windowName;
}

void MMapCanvas::SelectedObjectAdjacencyTypeChanged(QAction* action)
{
    // The action carries either a LayerWeightSetChoice or one packed integer, with the layer id
    // above the low 16 bits and the weight set id in them: 196613 is layer 3, set 5.
    const QVariant data = action->data();
    int layerId = -1;
    int weightSetId = -1;
    if (data.canConvert<LayerWeightSetChoice>() && data.userType() == qMetaTypeId<LayerWeightSetChoice>()) {
        const LayerWeightSetChoice choice = data.value<LayerWeightSetChoice>();
        layerId = choice.layerId;
        weightSetId = choice.weightSetId;
    } else {
        const int v = data.toInt();
        layerId = v >> 16;
        weightSetId = v & 0xFFFF;
    }
    MGeoLayer* layer = FindGeoLayer(layerId);
    VELT_ASSERT(layer);
    int w = weightSetId;
    // The layer keeps its set id with the geography id in the upper bits, so set 5 of geography 2
    // becomes 131077. A negative id is left unpacked.
    if (w >= 0 && w <= 0xFFFF && layer->GetGeoData())
        w = (layer->GetGeoData()->GetId() << 16) | w;
    // Picking the set already in use switches it off. The comparison needs the packed form, so it
    // follows the packing.
    if (layer->GetUseSelectedObjectWeightSet() && layer->GetSelectedObjectWeightSetId() == w)
        w = -1;
    layer->SetSelectedObjectWeightSetId(w);
}

void MMapCanvas::Save(QDataStream& stream)
{
    // The order here is the one Restore reads back: base state, count, layers.
    MLayerCanvas::Save(stream);
    stream << qint32(mGeoLayers.size());
    for (MGeoLayer* layer : qAsConst(mGeoLayers))
        stream << *layer;
}

void MMapCanvas::WarnUnrestoredLayer(const QString& reason) const
{
    MCanvasWindow* window = GetParentCanvasWindow(const_cast<MMapCanvas*>(this));
    const QString name = window ? window->GetName() : QString();
    // The layer number counts from 1: with two layers already added, the message names layer 3.
    if (ControllerBase* controller = InstalledController())
        controller->AddToLog(QStringLiteral("<b>Warning:</b> the map \"%1\" was restored without its layers from "
                                            "the %2 layer on: %3.")
                                 .arg(name.toHtmlEscaped())
                                 .arg(mGeoLayers.size() + 1)
                                 .arg(reason),
                             true);
}

MMapLayer* MMapCanvas::ReadLayer(QDataStream& stream, int version)
{
    if (version < kTaggedLayersVersion)
        return ReadOlderLayer(stream, version);
    // Only a layer may stand here: a record of another kind (a whole map window, say) is refused
    // from its tag, before anything of it is made.
    MSerial* record = nullptr;
    MSerial::ReadNested(stream, { MMapLayer::kRecordTag }, record);
    if (stream.status() != QDataStream::Ok)
        return nullptr;
    // Null for a missing record as well as for one that is no map layer; deleting null is
    // harmless.
    auto* layer = dynamic_cast<MMapLayer*>(record);
    if (!layer) {
        delete record;
        WarnUnrestoredLayer(QStringLiteral("its record could not be read"));
        return nullptr;
    }
    if (!layer->GetGeoData()) {
        delete layer;
        WarnUnrestoredLayer(QStringLiteral("it shows a geography the project does not have"));
        return nullptr;
    }
    if (!layer->CreateGraphicsItems()) {
        delete layer;
        return nullptr;
    }
    return layer;
}

MMapLayer* MMapCanvas::ReadOlderLayer(QDataStream& stream, int version)
{
    qint32 geographyId = -1;
    stream >> geographyId;
    // These versions hold one more integer before the name, which must be consumed or the name
    // would be read from the wrong place.
    if (version >= 105000 && version <= 111499) {
        qint32 ignored = 0;
        stream >> ignored;
    }
    QString name;
    stream >> name;
    MGeoData* geography = stream.status() == QDataStream::Ok ? ProjectGeography(geographyId) : nullptr;
    if (!geography) {
        WarnUnrestoredLayer(QStringLiteral("it shows a geography the project does not have"));
        return nullptr;
    }
    if (!qobject_cast<MVectorData*>(geography) && !qobject_cast<MRasterData*>(geography)) {
        WarnUnrestoredLayer(QStringLiteral("its geography is neither a vector nor a raster geography"));
        return nullptr;
    }
    MMapLayer* layer = LayerKindRegistry::NewMapLayer(geography);
    // The layer has no other owner yet, so an exception from its restore must delete it before
    // passing on.
    try {
        if (!layer->CreateGraphicsItems()) {
            delete layer;
            return nullptr;
        }
        layer->SetName(name);
        layer->Restore(stream);
    } catch (...) {
        delete layer;
        throw;
    }
    return layer;
}

void MMapCanvas::Restore(QDataStream& stream)
{
    const int version = loadingVersionNumber;
    MLayerCanvas::Restore(stream);
    if (version <= 112000) {
        qint32 first = 0, second = 0;
        QPoint ignored;
        stream >> first >> second >> ignored;
    }
    VELT_ASSERT_MSG(VELT_Progress::UsingProgressBar(), "VELT_Progress::UsingProgressBar()");
    ProgressSection section;
    MCanvasWindow* cw = GetParentCanvasWindow(this);
    VELT_ASSERT(cw);
    VELT_Progress::SetProgressText(
        (QStringLiteral("Creating \"") + ProgressName(cw->GetName()) + QStringLiteral("\"")).toUtf8().constData());
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return;
    const QIODevice* device = stream.device();
    // Dividing the bytes left bounds the count before any layer is made: 80 bytes allow at most 10
    // layers.
    if (count < 0 || (device && qint64(count) > device->bytesAvailable() / kMinimumLayerBytes)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Three layers get the ranges 0-33, 33-66 and 66-100, so neighbouring sections meet
        // without gaps.
        VELT_Progress::SetProgressBarSubSection(100 * i / count, (100 * i + 100) / count);
        MMapLayer* layer = ReadLayer(stream, version);
        if (!layer)
            return;
        AddGeoLayer(layer, i);
    }
    if (IsZoomedToFit()) {
        ZoomToFit();
    } else {
        resetTransform();
        // The negative vertical factor turns y upwards. Scaling multiplies the current transform,
        // hence the reset before it.
        scale(GetRestoredScale(), -GetRestoredScale());
        centerOn(GetRestoredCenter());
    }
}
