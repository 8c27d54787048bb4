/*
 * Redraws go to the contained widget; without one the call does nothing.
 */
#include "MLayerStack.h"

MLayerStack::MLayerStack(QWidget* parent) : QScrollArea(parent) {}

void MLayerStack::PostRedraw()
{
    if (widget())
        widget()->update();
}
