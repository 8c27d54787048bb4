#pragma once
// The dialogs of the graphs that the program's commands and graph windows run: the scatterplot
// input dialog behind the graph requests, and each graph kind's properties dialog behind its
// window's properties command.

#include "frames/GraphRequests.h"

class GraphDialogs
{
public:
    static void Install();
    static void Uninstall();
    // The scatterplot input dialog, modal over the program's window, preset with the datasets.
    static bool RunScatterplotDialog(const QMap<int, MGeoData*>& geographies, DataId first, DataId second,
                                     GraphRequests::ScatterplotChoice& choice);
};
