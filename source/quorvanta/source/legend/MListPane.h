#pragma once
// The map legend: a tree with one row per map layer, in the order of the map canvas's layers,
// whose check box shows and hides the layer; under it the attributes the layer is drawn by, with
// their datasets and swatch entries. Rows have their own menus; layers, attribute rows and entries
// are reordered by dragging; layers of other maps and the project tree's datasets and geographies
// dropped on it become layers of this map.

#include "DataId.h"

#include <QFont>
#include <QPoint>
#include <QTreeWidget>

#include <functional>

class LayerItem;
class MapLegendOwner;
class MGeoData;
class MLayer;
class QDrag;

class MListPane : public QTreeWidget
{
    Q_OBJECT

public:
    static const char* const layerMimeType;
    static const char* const schemeMimeType;
    static const char* const itemMimeType;
    static const char* const datasetMimeType;
    static const char* const geographyMimeType;

    explicit MListPane(MapLegendOwner* owner);

    MapLegendOwner* GetOwner() const { return mOwner; }
    QFont GetLegendFont() const { return mLegendFont; }

    virtual void SaveFont(QDataStream& stream);
    // A font the stream cannot give leaves the legend's font as it is.
    virtual void RestoreFont(QDataStream& stream);
    // The layer's rows at its place in the canvas's layer order.
    virtual void AddLayerItem(MLayer* layer);
    // Nothing for a layer without rows.
    virtual void RemoveLayerItem(MLayer* layer);
    // Creates the layer's rows at the top-level position, taking the expansion of the previous
    // rows of the layer when there are any, and returns the layer row.
    virtual LayerItem* BuildLayerItem(MLayer* layer, int position, LayerItem* previous);
    // Relabels the layer's dataset rows that show the dataset.
    void UpdateDatasetItems(MLayer* layer, const DataId& id);
    LayerItem* FindLayerItem(MLayer* layer) const;

    // The width of the pane, frame and scroll bar included, that shows every layer row's name whole.
    int LayerNamesWidth() const;

    QSize sizeHint() const override { return QSize(200, 200); }
    QSize minimumSizeHint() const override { return QSize(10, 20); }
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Runs a drag that a legend row started; QDrag::exec by default, tests put their own here.
    static std::function<void(QDrag*)> dragRunner;

public slots:
    virtual void contextMenuRequested(const QPoint& position);
    // Rebuilds the layer's rows in place.
    virtual void UpdateLayerEntry(MLayer* layer);

protected slots:
    // A layer row's check box shows or hides its layer.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QVector<int>& roles = QVector<int>()) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent*) override {}
    void dropEvent(QDropEvent* event) override;

private:
    void StartDrag(QTreeWidgetItem* row);
    // The row a legend-format drag of this process names, and the pane it comes from.
    bool DraggedRow(const QMimeData* data, const QString& format, MListPane*& source, QTreeWidgetItem*& row) const;
    // The layer position a dropped geography or dataset takes: the end without a row, right
    // below a layer row, the top on any other row.
    int DropPosition(QTreeWidgetItem* target) const;
    bool DropDataset(QDropEvent* event, QTreeWidgetItem* target);
    bool DropGeography(QDropEvent* event, QTreeWidgetItem* target);
    bool DropSibling(QDropEvent* event, QTreeWidgetItem* target, const QString& format, bool settle);
    bool DropLayer(QDropEvent* event, QTreeWidgetItem* target);
    // The canvas's layer name for the geography: its name, or with the first free number from 2.
    QString LayerNameFor(const MGeoData* geography) const;
    QList<MLayer*> CanvasLayers() const;
    void MarkProjectDirty();
    // Moves the row among its siblings to the index, keeping the expansion below it.
    void MoveRow(QTreeWidgetItem* row, int index, bool settle);

    static void RecordExpansion(QTreeWidgetItem* row, QList<bool>& states);
    static void RestoreExpansion(QTreeWidgetItem* row, QList<bool>& states);

    MapLegendOwner* mOwner;
    QFont mLegendFont;
    QPoint mPressPosition;
    bool mDragArmed = false;
};
