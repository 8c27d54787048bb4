#pragma once
// The graphics-scene canvas that maps and graphs draw on: a view over a scene of its own into
// which its layers put their items. This is the part its layers bind to: the scene, the scene
// rectangle its viewport showed at the last change of its transform, the selection signal and the
// rubber band; zooming, panning, the layer list and the record come with the canvas itself.

#include <QGraphicsView>
#include <QRectF>

class MLayerCanvas : public QGraphicsView
{
    Q_OBJECT

public:
    // Creates and owns its scene.
    explicit MLayerCanvas(QWidget* parent = nullptr);
    ~MLayerCanvas() override;

    // The viewport mapped to the scene, as stored at the last transform change.
    QRectF GetVisibleRect() const { return mVisibleRect; }
    // Stores the viewport's scene rectangle for the current transform.
    void UpdateVisibleRect();

    // Hides the rubber-band rectangle of a selection drag.
    virtual void HideSelectionRect();

signals:
    void selectionChangedSignal();

private:
    QGraphicsScene* mScene;
    QRectF mVisibleRect;
};
