#include "LegendSchemeItem.h"

#include "MGeoLayer.h"
#include "MListPane.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "MapLegendOwner.h"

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
    if (qobject_cast<MRasterData*>(geography))
        return 1;
    if (!qobject_cast<MVectorData*>(geography))
        return 0;
    switch (mLayer->GetLayerType()) {
    case MLayer::Points:
        return mKind == FillColor ? 1 : mKind == SizeOrWidth ? 2 : mKind == Symbol ? 3 : 0;
    case MLayer::Lines:
        return mKind == LineColor ? 1 : mKind == SizeOrWidth ? 2 : 0;
    case MLayer::Polygons:
        return mKind == FillColor ? 1 : mKind == LineColor ? 2 : mKind == SizeOrWidth ? 3 : 0;
    default:
        return 0;
    }
}

void LegendSchemeItem::showMapProperties()
{
    auto* pane = qobject_cast<MListPane*>(treeWidget());
    if (pane && pane->GetOwner())
        pane->GetOwner()->ShowLegendLayerProperties(mLayer, PropertiesTab());
}
