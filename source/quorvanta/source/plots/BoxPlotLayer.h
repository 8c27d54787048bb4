#pragma once
// The objects of a box plot as a layer of their geography: for every time stamp with values, the
// values in ascending order with their objects and the box of their quartiles; values strictly
// inside the box are drawn as slices that together fill it, the others as points on its axis.
// One item paints the stamp at the layer's time; picking searches the sorted values.

#include "plots/BoxQuartiles.h"
#include "plots/GraphItemLayer.h"

#include <QColor>

#include <vector>

class BoxPlotLayer : public GraphItemLayer
{
    Q_OBJECT

public:
    // The box's half width in world units; the plot spans x from -0.5 to 0.5.
    static constexpr double kHalfWidth = 0.4;

    struct Stamp
    {
        TimeStamp stamp;
        std::vector<int> objects;
        // Ascending.
        std::vector<double> values;
        BoxQuartiles box;

        // The slice of position k, from the midpoint with the value below to the one with the value above.
        double SliceLow(size_t k) const { return (values[k - 1] + values[k]) / 2; }
        double SliceHigh(size_t k) const { return (values[k + 1] + values[k]) / 2; }
        bool IsSlice(size_t k) const { return box.Inside(values[k]); }
    };

    explicit BoxPlotLayer(MGeoData* geography);
    ~BoxPlotLayer() override;

    void SetStamps(std::vector<Stamp> stamps);
    const std::vector<Stamp>& GetStamps() const { return mStamps; }
    const Stamp* CurrentStamp() const;

    QColor GetFill() const { return mFill; }
    QColor GetOutline() const { return mOutline; }
    int GetPointSize() const { return mPointSize; }

protected:
    size_t StampCount() const override { return mStamps.size(); }
    const TimeStamp& StampOf(size_t index) const override { return mStamps[index].stamp; }
    int ObjectAt(const QPointF& point, const QSizeF& reach) const override;
    QSet<unsigned> ObjectsInRect(const QRectF& rect, const QSizeF& reach) const override;
    size_t ShownCount() const override { return mStamps[size_t(mCurrent)].values.size(); }
    int ShownObject(size_t k) const override { return mStamps[size_t(mCurrent)].objects[k]; }
    QRectF ShownRect(size_t k) const override;

private:
    std::vector<Stamp> mStamps;
    QColor mFill { 100, 100, 100 };
    QColor mOutline { 0, 0, 0 };
};
