#pragma once
// The kinds of graph window that the application's controller opens on request.

enum GraphTypes : int {
    ScatterPlotGraph = 0,
    BoxPlotGraph = 1,
    HistogramGraph = 2,
    ParallelCoordinatePlotGraph = 3,
    TimePlotGraph = 4
};
