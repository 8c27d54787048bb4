#pragma once
// The commands that open graphs, as the kinds of graph register them: the Graphics menu's, which
// start from the datasets selected in the project tree, and the Data view's, which start from the
// dataset clicked (or, for a scatterplot, the two selected). Each asks for what its graph needs
// first (the histogram, box plot and time plot a geography and one dataset, refusing a dataset
// without a valid value with a warning; the parallel-coordinate plot datasets of a vector
// geography in their order; the scatterplot, 2-D histogram and variogram cloud their dialogs).

#include "DataId.h"

#include <QList>

class ProgramServices;
class QWidget;

namespace GraphCommands {

// The Graphics menu's commands.
void Scatterplot(ProgramServices& services, const QList<DataId>& selected);
void Histogram(ProgramServices& services, const QList<DataId>& selected);
void Histogram2D(ProgramServices& services, const QList<DataId>& selected);
void BoxPlot(ProgramServices& services, const QList<DataId>& selected);
void TimePlot(ProgramServices& services, const QList<DataId>& selected);
void PCPlot(ProgramServices& services, const QList<DataId>& selected);
void VariogramCloud(ProgramServices& services, const QList<DataId>& selected);

// The Data view's commands for one dataset; their warnings and dialogs over the parent.
void DatasetScatterplot(ProgramServices& services, const DataId& dataset, QWidget* parent);
void DatasetHistogram(ProgramServices& services, const DataId& dataset, QWidget* parent);
void DatasetHistogram2D(ProgramServices& services, const DataId& dataset, QWidget* parent);
void DatasetTimePlot(ProgramServices& services, const DataId& dataset, QWidget* parent);
void DatasetPCPlot(ProgramServices& services, const DataId& dataset, QWidget* parent);
void DatasetBoxPlot(ProgramServices& services, const DataId& dataset, QWidget* parent);
void DatasetVariogramCloud(ProgramServices& services, const DataId& dataset, QWidget* parent);
// A scatterplot of two datasets of one geography, its points black and of size 5.
void PairScatterplot(ProgramServices& services, const DataId& horizontal, const DataId& vertical);

} // namespace GraphCommands
