#pragma once
// The legend's top-level row of one map layer: the layer's name with a check box that shows and
// hides it, and the layer's context menu (rename, show or hide, properties, remove).

#include <QObject>
#include <QTreeWidgetItem>

class MLayer;

class LayerItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT

public:
    explicit LayerItem(MLayer* layer);

    MLayer* GetLayer() const { return mLayer; }
    virtual void ShowContextMenu();

signals:
    void RemoveLayerSignal(MLayer* layer);
    void ShowLayerPropertiesSignal(MLayer* layer);
    void ShowLayerSignal(MLayer* layer);
    void HideLayerSignal(MLayer* layer);

public slots:
    void showLayerProperties();
    // Toggles the check box; the legend's check-box rule then shows or hides the layer.
    void showHideLayer();
    void removeLayer();
    void cutLayer() {}
    void copyLayer() {}
    void pasteLayer() {}
    // Asks for a new name; an empty name or a cancel changes nothing.
    void editItem();

private:
    MLayer* mLayer;
};
