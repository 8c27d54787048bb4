#pragma once
// A layer of the base class alone, for the tests: it answers the operations the base leaves open
// with fixed values and writes down, in order, the steps of a change that the tests follow
// (item refreshes, redraws of its view, announcements, time questions).

#include "layers/MLayer.h"
#include "map/MLayerView.h"

#include <QStringList>

class ProbeLayer : public MLayer
{
public:
    explicit ProbeLayer(int type = Points) : MLayer(type, nullptr) {}

    qint64 GetTime() override
    {
        steps << QStringLiteral("time");
        return time;
    }
    int GetRealization() const override { return realization; }
    bool LayerChanged() override
    {
        steps << QStringLiteral("changed");
        return true;
    }
    bool RefreshItems() override
    {
        steps << QStringLiteral("refresh");
        return MLayer::RefreshItems();
    }
    bool UpdateView() override { return false; }
    void ClearViewSelection() override {}
    QRectF GetSelectionBounds() override { return {}; }
    bool SelectAtPoint(const QPointF&, bool) override { return false; }
    bool SelectInRects(const QRectF&, const QRectF&, bool) override { return false; }
    bool PrecalculateSelectedObjectWeights() override { return false; }
    void InvertSelection() override {}
    int GetSerialId() const override { return Tag("test"); }

    qint64 time = 0;
    int realization = 0;
    QStringList steps;

protected:
    void PrimarySelectorStatusChanged(bool) override {}
};

// A layer view that notes its redraws in the layer's list.
class ProbeLayerView : public MLayerView
{
public:
    explicit ProbeLayerView(QStringList* steps) : mSteps(steps) {}
    void Redraw() override { *mSteps << QStringLiteral("redraw"); }

private:
    QStringList* mSteps;
};
