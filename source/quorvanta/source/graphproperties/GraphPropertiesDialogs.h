#pragma once
// The properties dialog of each graph that has one: the graph windows open it for their graph
// from their properties command, modally, with the window as parent. The dialog reads the graph's
// settings and applies the user's changes to the graph itself.

class MGraphWidget;
class QWidget;

namespace GraphPropertiesDialogs {

// Runs the graph's dialog; false when the graph has none.
bool Show(MGraphWidget& graph, QWidget* parent);

} // namespace GraphPropertiesDialogs
