/*
 * Pairs the view with a parentless scene that the canvas itself must delete, and caches the
 * visible scene rectangle on request.
 */
#include "MLayerCanvas.h"

#include <QGraphicsScene>

MLayerCanvas::MLayerCanvas(QWidget* parent) : QGraphicsView(parent), mScene(new QGraphicsScene())
{
    setScene(mScene);
}

MLayerCanvas::~MLayerCanvas()
{
    setScene(nullptr);
    delete mScene;
}

void MLayerCanvas::UpdateVisibleRect()
{
    // mapToScene returns a polygon, so its bounding rectangle is what gets stored.
    mVisibleRect = mapToScene(viewport()->rect()).boundingRect();
}

void MLayerCanvas::HideSelectionRect() {}
