#pragma once
// The Graph menu's Histogram command: the input dialog over every geography, starting from the
// dataset selected in the project tree; a chosen dataset without a valid value is refused with a
// warning, any other opens its histogram in a graph window.

class Controller;

namespace HistogramCommand {

void Run(Controller& controller);

} // namespace HistogramCommand
