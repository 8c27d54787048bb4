#pragma once
// Opens the animated graph windows that the program's commands and plug-ins ask for: a window in
// the workspace, filled by the set-up of its kind and taken away again when nothing could be drawn
// (the set-up has told the user why). Installed by the main window as the graph requests' window
// maker, and taken out when it goes; a request that cannot make its graph is noted in the log with
// what is wrong with it.

#include "frames/GraphRequests.h"

class Controller;

class GraphWindowMaker
{
public:
    static void Install(Controller& controller);
    static void Uninstall();
    // The new window's view id, or -1 when no window stays open.
    static int OpenView(Controller& controller, const GraphRequests::Request& request);
    // The two-time scatterplots and time plots open in a plain graph window; the request holds a
    // geography and one dataset.
    static int OpenPlainView(Controller& controller, const GraphRequests::Request& request);
};
