#include "graphwindows/GraphRebuild.h"

#include "layers/MGeoLayer.h"
#include "layers/MLayerProperties.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MGraphWidget.h"

#include "MAttributes.h"
#include "MGeoData.h"
#include "MLinker.h"
#include "velt_error.h"

#include <QWidget>

MGeoLayer* GraphRebuild::Run(QWidget& window, MGraphWidget& old, const std::function<MGeoLayer*()>& setUp)
{
    const QList<MGeoLayer*> layers = old.GetLayerCanvas()->GetGeoLayers();
    VELT_ASSERT_MSG(layers.size() == 1, "layers.size() == 1");
    const MLayerProperties properties = layers.first()->GetProperties();
    MGeoData* geography = layers.first()->GetGeoData();
    // A view that shares the selection with the old layer, to link the new one with.
    MLinker* linker = nullptr;
    if (MAttributes* selection = geography ? geography->GetAttributes(0) : nullptr)
        for (MLinker* owner : selection->GetOwners())
            if (owner != layers.first()) {
                linker = owner;
                break;
            }
    MGeoLayer* layer = setUp();
    if (!layer)
        return nullptr;
    layer->SetProperties(properties);
    // A layer without a name of its own keeps the title its set-up gave the window.
    if (!layer->GetName().isEmpty())
        window.setWindowTitle(layer->GetName());
    if (linker)
        MLinker::LinkViews(layer, linker);
    return layer;
}
