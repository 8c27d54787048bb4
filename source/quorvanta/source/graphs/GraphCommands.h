#pragma once
// The Graphics menu's commands that ask for their data before they open a graph window: the
// histogram and the box plot of a dataset of any geography, the time plot of a dataset of a
// geography that changes over time, each starting from the dataset selected in the project tree
// and refusing a dataset without a valid value with a warning; and the parallel-coordinate plot of
// datasets of a vector geography chosen in their order.

class Controller;

namespace GraphCommands {

void Histogram(Controller& controller);
void BoxPlot(Controller& controller);
void TimePlot(Controller& controller);
void PCPlot(Controller& controller);

} // namespace GraphCommands
