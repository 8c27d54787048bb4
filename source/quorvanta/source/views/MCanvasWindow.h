#pragma once
// A view window that owns a graphics-scene canvas: maps and graph windows. The tool modes, the
// status-bar position display and the context menu of its canvas come later; layers need only to
// recognise it among their canvas's parents.

#include "MFrameWindow.h"

class MCanvasWindow : public MFrameWindow
{
    Q_OBJECT

public:
    explicit MCanvasWindow(QWidget* parent = nullptr);
};
