#pragma once
// The canvas a layer draws on, as its layers and the legend that lists them see it: the graphics
// view and item scene that show their items, the order of the layers, repaints of the area that
// rebuilt items cover, the selection rectangle and the selection notice, and the time of the
// window around it. The layer canvas of maps and graphs (MLayerCanvas) provides it, so that
// layers and the legend know no view or window class.

#include <QList>
#include <QtGlobal>

class MAnimatedCanvasWindow;
class MLayer;
class QGraphicsScene;
class QGraphicsView;
class QRectF;
class QString;

class LayerCanvasHost
{
public:
    virtual ~LayerCanvasHost() = default;

    // The view whose transform maps the world onto its pixels.
    virtual QGraphicsView* GetHostView() = 0;
    // The scene that holds the layers' items.
    virtual QGraphicsScene* GetItemScene() const = 0;
    // The layers the canvas shows, the top one first.
    virtual QList<MLayer*> GetLayers() const = 0;
    virtual int GetLayerCount() const = 0;
    // Moves the layer with the id to the position (0 is the top); the layer moved, or null when no
    // layer has the id.
    virtual MLayer* MoveLayer(int layerId, int position) = 0;
    virtual void RepaintItemArea(const QRectF& area) = 0;
    // True while the scroll bars that a zoom brings or takes away are still settling.
    virtual bool IsSettlingScrollBars() const = 0;
    virtual void HideSelectionRect() = 0;
    // Clears the selection of every layer of the canvas that selects.
    virtual void DeselectAll() = 0;
    // Tells the canvas's window that the selection of a layer changed.
    virtual void AnnounceSelectionChange() = 0;
    // The time of the window around the canvas: an animated window's own time, 0 in a window
    // that does not animate, -1 without a window.
    virtual qint64 GetWindowTime() const = 0;
    // The animated canvas window around the canvas, or null.
    virtual MAnimatedCanvasWindow* GetAnimatedWindow() const = 0;
    // A message in the status bar of the canvas's window, for the milliseconds given.
    virtual void ShowStatusMessage(const QString& text, int milliseconds) = 0;
};
