/*
 * Copies a scatterplot's title, axis and rectangle settings into a plain value and writes them
 * back through the plot's setters. Both methods must cover the same fields, since one that is read
 * but not given back would keep its previewed value after Cancel.
 */
#include "graphproperties/ScatterAxesState.h"

#include "map/MGeoLayerCanvas.h"
#include "plots/MScatterPlotWidget.h"

ScatterAxesState ScatterAxesState::Read(const MScatterPlotWidget& plot)
{
    ScatterAxesState state;
    state.windowTitle = plot.parentWidget() ? plot.parentWidget()->windowTitle() : QString();
    state.xAxisTitle = plot.GetXAxisTitle();
    state.yAxisTitle = plot.GetYAxisTitle();
    state.titleFont = plot.GetTitleFont();
    // Read from the layer canvas, but given back through the plot's own SetWorldRect, as the
    // dialog's apply does.
    state.worldRect = plot.GetLayerCanvas()->GetWorldRect();
    state.xTickCount = plot.GetXTickCount();
    state.yTickCount = plot.GetYTickCount();
    state.showAxes = plot.GetShowReferenceLines();
    state.drawAxisLabels = plot.GetMarkReferenceValues();
    state.axesOrigin = plot.GetReferencePoint();
    return state;
}

void ScatterAxesState::GiveBack(MScatterPlotWidget& plot) const
{
    if (QWidget* window = plot.parentWidget())
        window->setWindowTitle(windowTitle);
    plot.SetXAxisTitle(xAxisTitle);
    plot.SetYAxisTitle(yAxisTitle);
    plot.SetTitleFont(titleFont);
    plot.SetWorldRect(worldRect);
    plot.SetXTickCount(xTickCount);
    plot.SetYTickCount(yTickCount);
    plot.SetReferencePoint(axesOrigin);
    plot.SetMarkReferenceValues(drawAxisLabels);
    plot.SetReferenceLinesVisible(showAxes);
}
