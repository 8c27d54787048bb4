/*
 * Supplies the raster kind, which accepts a geography by its class alone and sends dataset colours
 * to the layer's raster scheme instead of a fill.
 */
#include "layers/RasterLayerKind.h"

#include "MRasterData.h"
#include "layers/MLayer.h"
#include "layers/MLayerProperties.h"
#include "layers/MMapLayer.h"
#include "schemes/MSingleColorScheme.h"
#include "velt_error.h"

bool RasterLayerKind::Draws(const MGeoData& geography) const
{
    return qobject_cast<const MRasterData*>(&geography) != nullptr;
}

MMapLayer* RasterLayerKind::NewMapLayer(MGeoData* geography) const
{
    auto* raster = qobject_cast<MRasterData*>(geography);
    // The geography must be a raster; one that Draws accepts passes the same cast.
    VELT_ASSERT_MSG(raster, "rd");
    return new MMapLayer(raster);
}

void RasterLayerKind::ApplyDefaultLook(MLayerProperties& look) const
{
    // The empty DataId leaves both schemes bound to no dataset.
    look.fillColorScheme = MLayerColorScheme(new MSingleColorScheme(Qt::black, 1, 1), DataId());
    look.lineColorScheme = MLayerColorScheme(new MSingleColorScheme(Qt::black, 1, 1), DataId());
}

QVector<LayerKind::LegendRow> RasterLayerKind::LegendRows() const
{
    return { { LegendRow::RasterColor, QStringLiteral("Raster"), 1 } };
}

void RasterLayerKind::ShowDatasetColors(MLayer& layer, const MLayerColorScheme& scheme) const
{
    layer.SetRasterColorScheme(scheme);
}
