#include "MLayerView.h"

MLayerView::MLayerView(MLayerStack* stack, QWidget* parent) : QWidget(parent), mStack(stack) {}

void MLayerView::Redraw() { update(); }

bool MLayerView::CalculateBounds() { return false; }

void MLayerView::ResetGeoLayers() {}

void MLayerView::ClearSelectionRect() {}
