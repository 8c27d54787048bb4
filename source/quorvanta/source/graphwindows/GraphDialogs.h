#pragma once
// The scatterplot input dialog behind the graph requests; each graph kind's properties dialog is
// installed by its kind's registration.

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
