#pragma once
// Opens a histogram of a dataset in a graph window: the widget, its title, its bars counted under
// the progress dialog, and the graph's layer shown with the geography's other views. A dataset
// with no value to count (no time stamp, only missing or infinite values) gives the "Invalid
// dataset" warning and leaves the window without a graph. In a window that does not animate, the
// graph shows the first time stamp when the window's time has no values.

#include "DataId.h"

#include <QString>

class MGeoData;
class MGeoLayer;
class MGraphWindow;

namespace HistogramSetup {

// The graph kind of a histogram among the graph windows' kinds.
constexpr int kGraphKind = 2;

// The bins a new histogram takes: the square root of the object count, at least 4 and at most
// 100, and no more than the dataset has distinct values.
int DefaultBinCount(MGeoData* geography, const DataId& dataset);

// The histogram's layer, or null when nothing could be drawn or the user cancelled; an empty
// title asks for "Histogram: <dataset> (<geography>)".
MGeoLayer* Open(MGraphWindow* window, MGeoData* geography, const DataId& dataset, int binCount, const QString& title);

} // namespace HistogramSetup
