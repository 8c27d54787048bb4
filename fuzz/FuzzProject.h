#pragma once
// The project the section harnesses read into, made once per process in the harnesses' main
// window: a 3 x 2 raster grid and four polygons over [0, 100] with an integer and a decimal time
// slice. The seed writer makes the same project first thing, so the ids in its seeds name these.

#include "DataId.h"

class Controller;

struct FuzzProject
{
    int grid = -1;
    int polygons = -1;
    DataId integers;
    DataId decimals;

    static const FuzzProject& Get();
    // Closes every view, so that nothing of one input reaches the next; the geographies stay.
    static void CloseViews(Controller& controller);
};
