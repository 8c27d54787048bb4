#pragma once
// A graph window's rebuild of its graph after the graph's datasets changed: the old graph's one
// layer gives its display properties and the view it shares the selection with, the graph's own
// set-up builds the new graph, and the new layer takes those properties, links with that view and
// names the window.

#include <functional>

class MGeoLayer;
class MGraphWidget;
class QWidget;

namespace GraphRebuild {

// The new layer, or null when the set-up gave none (it has told the user why). The set-up may
// delete the old graph; nothing of it is read afterwards.
MGeoLayer* Run(QWidget& window, MGraphWidget& old, const std::function<MGeoLayer*()>& setUp);

} // namespace GraphRebuild
