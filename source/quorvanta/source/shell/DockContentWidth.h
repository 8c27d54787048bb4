#pragma once
// Widens a dock of the main window until the scrolling pages inside it show their content whole,
// without a horizontal scroll bar and with every parameter field beside its name, as far as the
// workspace beside it keeps the width given, room for its views. A dock is never narrowed: the
// user may have made it wider.

class QDockWidget;
class QMainWindow;
class QWidget;

// Both directions keep the workspace wide enough for a new view.

class DockContentWidth
{
public:
    static void Widen(QMainWindow& window, QDockWidget& dock, int workspaceKept);
    // Narrows the docks beside the workspace until the workspace is `workspaceKept` wide again or
    // the docks can give no more: a window made smaller takes its width from the docks before the
    // views. The docks give first what their pages can spare, the widest side first, and only then
    // what is left down to their least widths, so that the task manager keeps its fields while a
    // tree beside it can give.
    static void GiveBack(QMainWindow& window, int workspaceKept);

    // The pixels the widest scrolling page of the widget lacks; 0 when every page fits.
    static int Lacking(const QWidget& content);
    // The pixels the widget could lose with its widest scrolling page still whole; negative when it
    // lacks them, the largest int when it has no scrolling page shown.
    static int Spare(const QWidget& content);
};
