/*
 * Passes a strip's minimum size and painting on to its graph, with mSide choosing the operation;
 * the strip holds no axis data of its own.
 */
#include "plots/GraphStrips.h"

#include "plots/MGraphWidget.h"

#include <QPainter>

// The graph is also the Qt parent, so destroying it deletes the strips that are still its
// children.
GraphAxisStrip::GraphAxisStrip(MGraphWidget* graph, Side side) : QWidget(graph), mGraph(graph), mSide(side) {}

// The sizes are measured on the graph widget's own paint device.
QSize GraphAxisStrip::minimumSizeHint() const
{
    switch (mSide) {
    case Top: return mGraph->GetTopAxisSize(mGraph);
    case Left: return mGraph->GetLeftAxisSize(mGraph);
    case Right: return mGraph->GetRightAxisSize(mGraph);
    case Bottom: break;
    }
    return mGraph->GetBottomAxisSize(mGraph);
}

void GraphAxisStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF whole(rect());
    switch (mSide) {
    case Top: mGraph->DrawTopAxis(&painter, whole); break;
    case Left: mGraph->DrawLeftAxis(&painter, whole); break;
    case Right: mGraph->DrawRightAxis(&painter, whole); break;
    case Bottom: mGraph->DrawBottomAxis(&painter, whole); break;
    }
}
