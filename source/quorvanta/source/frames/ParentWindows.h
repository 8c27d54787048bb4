#pragma once
// The window a widget is shown in: the first frame window, or canvas window, among the widget
// itself and its parents; null when there is none.

class MCanvasWindow;
class MFrameWindow;
class QWidget;

MFrameWindow* GetParentFrameWindow(QWidget* widget);
MCanvasWindow* GetParentCanvasWindow(QWidget* widget);
