/*
 * Represents one scheme of a layer as a legend row and leads from its menu to the layer
 * properties. The kind given at construction is matched against the rows of the layer's kind to
 * find the tab, and the tree widget's owner opens the dialog.
 */
#include "legend/LegendSchemeItem.h"

#include "MRasterData.h"
#include "MVectorData.h"
#include "layers/MGeoLayer.h"
#include "legend/MListPane.h"
#include "legend/MapLegendOwner.h"

#include <QIcon>
#include <QMenu>

LegendSchemeItem::LegendSchemeItem(QTreeWidgetItem* parent, int kind, MLayer* layer)
    : QTreeWidgetItem(parent), mKind(kind), mLayer(layer)
{
    setFlags(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled);
}

void LegendSchemeItem::ShowContextMenu()
{
    auto* menu = new QMenu(treeWidget());
    menu->addAction(QIcon(QStringLiteral(":/file images/properties_menu.png")), tr("Properties"), this,
                    &LegendSchemeItem::showMapProperties);
    menu->exec(QCursor::pos());
    delete menu;
}

int LegendSchemeItem::PropertiesTab() const
{
    auto* geoLayer = dynamic_cast<MGeoLayer*>(mLayer);
    MGeoData* geography = geoLayer ? geoLayer->GetGeoData() : nullptr;
    const LayerKind* kind = mLayer->GetKind();
    // Tab 0 is the fallback when the layer has no kind or its geography is neither vector nor
    // raster.
    if (!kind || (!qobject_cast<MVectorData*>(geography) && !qobject_cast<MRasterData*>(geography)))
        return 0;
    for (const LayerKind::LegendRow& row : kind->LegendRows())
        if (KindOf(row.scheme) == mKind)
            return row.propertiesTab;
    return 0;
}

int LegendSchemeItem::KindOf(LayerKind::LegendRow::Scheme scheme)
{
    switch (scheme) {
    case LayerKind::LegendRow::Symbol: return Symbol;
    case LayerKind::LegendRow::FillColor: return FillColor;
    case LayerKind::LegendRow::LineColor: return LineColor;
    case LayerKind::LegendRow::PointSize:
    case LayerKind::LegendRow::LineWidth: return SizeOrWidth;
    case LayerKind::LegendRow::RasterColor: return RasterColor;
    }
    // Reached just for a value outside the enumerators.
    return FillColor;
}

void LegendSchemeItem::showMapProperties()
{
    // A row outside an MListPane, or in a pane without an owner, ignores the request.
    auto* pane = qobject_cast<MListPane*>(treeWidget());
    if (pane && pane->GetOwner())
        pane->GetOwner()->ShowLegendLayerProperties(mLayer, PropertiesTab());
}
