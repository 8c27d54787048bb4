/*
 * Ties a legend row to its layer: the menu's actions run slots that either change the row or emit
 * a signal with the layer, leaving removal and the properties dialog to the receivers.
 */
#include "legend/LayerItem.h"

#include "layers/MLayer.h"

#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QTreeWidget>

// The row starts outside any tree, so setting its text and check state here notifies no tree
// widget.
LayerItem::LayerItem(MLayer* layer) : mLayer(layer)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable
             | Qt::ItemIsEnabled);
    setText(0, layer->GetName());
    setCheckState(0, layer->IsVisible() ? Qt::Checked : Qt::Unchecked);
}

void LayerItem::ShowContextMenu()
{
    auto* menu = new QMenu(treeWidget());
    QAction* cut = menu->addAction(tr("Cut"), this, &LayerItem::cutLayer);
    QAction* copy = menu->addAction(tr("Copy"), this, &LayerItem::copyLayer);
    QAction* paste = menu->addAction(tr("Paste"), this, &LayerItem::pasteLayer);
    // The slots behind these three are empty, so the entries are shown but cannot be chosen.
    for (QAction* action : { cut, copy, paste })
        action->setEnabled(false);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Change name"), this, &LayerItem::editItem);
    menu->addAction(mLayer->IsVisible() ? tr("Hide") : tr("Show"), this, &LayerItem::showHideLayer);
    menu->addAction(QIcon(QStringLiteral(":/file images/properties_menu.png")), tr("Properties"), this,
                    &LayerItem::showLayerProperties);
    menu->addAction(tr("Remove"), this, &LayerItem::removeLayer);
    menu->exec(QCursor::pos());
    // The menu is a child of the tree widget and would otherwise stay until that is destroyed.
    delete menu;
}

void LayerItem::showLayerProperties() { emit ShowLayerPropertiesSignal(mLayer); }

// Only the check box changes here, and its new state comes from the layer's visibility, not from
// the old state of the box.
void LayerItem::showHideLayer() { setCheckState(0, mLayer->IsVisible() ? Qt::Unchecked : Qt::Checked); }

void LayerItem::removeLayer() { emit RemoveLayerSignal(mLayer); }

void LayerItem::editItem()
{
    bool ok = false;
    const QString name = QInputDialog::getText(
        treeWidget(), QStringLiteral("Edit layer name"), QStringLiteral("New name:"), QLineEdit::Normal, text(0), &ok,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // An empty text with OK is dropped too, so the layer keeps its name.
    if (!ok || name.isEmpty())
        return;
    setText(0, name);
    mLayer->SetName(text(0));
}
