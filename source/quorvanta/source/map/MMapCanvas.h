#pragma once
// The canvas of the map window: a geography-layer canvas of map layers, which lets the user pick
// the weight set whose neighbours a layer shows for the selected objects, and which stores its
// layers inside its own "mpcv" record.

#include "map/MGeoLayerCanvas.h"

class MMapLayer;
class QAction;

class MMapCanvas : public MGeoLayerCanvas
{
    Q_OBJECT

public:
    explicit MMapCanvas(QWidget* parent = nullptr);

    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;
    int GetSerialId() const override { return Tag("mpcv"); }

    // The progress text of a restore names the window, cut to 22 characters and "..." beyond 25.
    static QString ProgressName(const QString& windowName);

protected slots:
    // The action's data packs a layer id (high 16 bits) and a weight-set number (low 16 bits);
    // choosing the entry that is on switches the neighbour display off.
    virtual void SelectedObjectAdjacencyTypeChanged(QAction* action);

private:
    // One layer of the record; null, with a warning, when the layer cannot be restored.
    MMapLayer* ReadLayer(QDataStream& stream, int version);
    // A layer of a record before layers carried their own tag.
    MMapLayer* ReadOlderLayer(QDataStream& stream, int version);
    void WarnUnrestoredLayer(const QString& reason) const;
};
