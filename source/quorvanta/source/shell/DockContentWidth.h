#pragma once
// Widens a dock of the main window until the scrolling pages inside it show their content without
// a horizontal scroll bar, as far as the workspace beside it keeps the width given, room for its
// views. A dock is never narrowed: the user may have made it wider.

class QDockWidget;
class QMainWindow;
class QWidget;

class DockContentWidth
{
public:
    static void Widen(QMainWindow& window, QDockWidget& dock, int workspaceKept);

    // The pixels the widest scrolling page of the widget lacks; 0 when every page fits.
    static int Lacking(const QWidget& content);
};
