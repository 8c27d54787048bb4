#pragma once
// A view window that owns a graphics-scene canvas: maps and graph windows. The tool modes, the
// status-bar position display and the context menu of its canvas come later; layers need only to
// recognise it among their canvas's parents.

#include "MFrameWindow.h"

#include <QList>
#include <QPointF>

class MGeoLayer;
class QMenu;

class MCanvasWindow : public MFrameWindow
{
    Q_OBJECT

public:
    explicit MCanvasWindow(QWidget* parent = nullptr);

    // What the canvas asks of its window: the position read-out, the context menu's entries and
    // the removal of layers whose geography goes away.
    virtual void ShowPosition(const QPointF&) {}
    virtual void ShowContextMenu(QMenu*) {}
    virtual void RemoveLayers(const QList<MGeoLayer*>&) {}
};
