#pragma once
// What the scatterplot property dialogs keep of the plot at opening and give back at Cancel: the
// title of its window, the axis titles and their font, its rectangle, the tick counts and the axis
// lines through their origin, with or without their labels.

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class MScatterPlotWidget;

struct ScatterAxesState
{
    QString windowTitle;
    QString xAxisTitle;
    QString yAxisTitle;
    QFont titleFont;
    QRectF worldRect;
    int xTickCount = 2;
    int yTickCount = 2;
    bool showAxes = false;
    bool drawAxisLabels = false;
    QPointF axesOrigin;

    static ScatterAxesState Read(const MScatterPlotWidget& plot);
    void GiveBack(MScatterPlotWidget& plot) const;
};
