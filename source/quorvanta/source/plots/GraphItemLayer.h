#pragma once
// The base of a graph's layer whose objects one item paints from arrays, stamp by stamp: it
// shows the stamp that holds the layer's time, places its item in the canvas's scene, picks the
// objects under a click or a rubber band through its subclass, and selects them through the
// geography's selection, which every linked view shares; any change of that selection repaints
// the item.

#include "layers/MGeoLayer.h"

#include <functional>

class GraphLayerItem;
class MGeoLayerCanvas;
class QGraphicsItem;
class QGraphicsScene;

class GraphItemLayer : public MGeoLayer
{
    Q_OBJECT

public:
    explicit GraphItemLayer(MGeoData* geography);
    // A layer of the kind's objects: lines for the graphs that draw polylines.
    GraphItemLayer(MGeoData* geography, int layerType);
    ~GraphItemLayer() override;

    QGraphicsItem* GetItem() const;
    void PlaceItemIn(QGraphicsScene* scene);
    void SetTimeSpan(const TimeStamp& span) { mTimeSpan = span; }
    // The stamp that holds the time, or -1; a static graph's one stamp holds every time.
    int StampAt(qint64 time) const;
    int CurrentStampIndex() const { return mCurrent; }

    // Written inside the graph's record, which names no tag of its layers.
    int GetSerialId() const override { return Tag("geol"); }
    bool UpdateTime(qint64 time) override;
    void SetVisible(bool visible) override;
    Rect2D GetBounds() const override { return mDataBounds; }
    // The bounds of the selected objects' marks at the shown stamp.
    QRectF GetSelectionBounds() override;
    bool SelectAtPoint(const QPointF& worldPoint, bool toggle) override;
    bool SelectInRects(const QRectF& current, const QRectF& previous, bool additive) override;

    // Reads the layers of a graph's record: for each, the geography's id, which the project must
    // hold, then the layer that makeLayer builds and puts on the canvas reads its own record. A
    // geography the project lacks, a layer that cannot be built or a layer record that names
    // another geography marks the stream corrupt and stops.
    static void RestoreLayers(QDataStream& stream, MGeoLayerCanvas* canvas,
                              const std::function<MGeoLayer*(MGeoData*)>& makeLayer);

protected slots:
    void AttributeChanged(const changedAttributes& change) override;

protected:
    // The item, made by the subclass's constructor; the layer deletes it, as it may go before the scene.
    void SetItem(GraphLayerItem* item) { mItem = item; }
    virtual size_t StampCount() const = 0;
    virtual const TimeStamp& StampOf(size_t index) const = 0;
    // The object whose mark at the shown stamp lies under the point, or -1; the objects whose
    // marks the rectangle meets. reach is half a point marker in world units.
    virtual int ObjectAt(const QPointF& point, const QSizeF& reach) const = 0;
    virtual QSet<unsigned> ObjectsInRect(const QRectF& rect, const QSizeF& reach) const = 0;
    // The marks of the shown stamp: how many, the object of each and its world rectangle.
    virtual size_t ShownCount() const = 0;
    virtual int ShownObject(size_t k) const = 0;
    virtual QRectF ShownRect(size_t k) const = 0;
    // Shows the stamp that holds the layer's time, after the stamps changed.
    void StampsChanged();
    // The look of the unselected objects changed.
    void LookChanged();
    QSizeF PickReach(int pointSize) const;

    int mCurrent = -1;
    Rect2D mDataBounds { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
    int mPointSize = 5;

private:
    void ShowStamp(int index);

    GraphLayerItem* mItem = nullptr;
};
