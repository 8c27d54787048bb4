#pragma once
// Opens the animated graph windows that the program's commands and plug-ins ask for: a window in
// the workspace, filled by the set-up of its kind and taken away again when nothing could be drawn
// (the set-up has told the user why). Installed by the main window as the graph requests' window
// maker, and taken out when it goes; a request that cannot make its graph is noted in the log with
// what is wrong with it.

#include "frames/GraphKindRegistry.h"
#include "frames/GraphRequests.h"

class Controller;

class GraphWindowMaker
{
public:
    static void Install(Controller& controller);
    static void Uninstall();
    // The new window's view id, or -1 when no window stays open.
    static int OpenView(Controller& controller, const GraphRequests::Request& request);
    // A kind that does not animate (the two-time scatterplot, the time plot) opens in a plain
    // graph window; its view id, or -1 when nothing could be drawn.
    static int OpenPlainView(Controller& controller, const GraphKindRegistry::Kind& kind,
                             const GraphRequests::Request& request);
};
