#pragma once
// The drawing surface of a layer stack. What its layers call: redraws, the recomputation of the
// world bounds, the reset of the layers' pixel geometry and the rubber band; drawing the layers
// by their draw groups comes with the view itself.

#include <QWidget>

class MLayerStack;

class MLayerView : public QWidget
{
    Q_OBJECT

public:
    explicit MLayerView(MLayerStack* stack = nullptr, QWidget* parent = nullptr);

    MLayerStack* GetLayerStack() const { return mStack; }

    virtual void Redraw();
    // True when the world bounds of the layers changed.
    virtual bool CalculateBounds();
    virtual void ResetGeoLayers();
    virtual void ClearSelectionRect();

private:
    MLayerStack* mStack;
};
