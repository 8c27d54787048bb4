#pragma once
// The points of a scatterplot as a layer of their geography: for every time stamp at which both
// datasets have values, the objects with their x and y in arrays, painted at the layer's time by
// one item and picked through one grid per stamp.

#include "plots/GraphItemLayer.h"
#include "plots/PickGrid.h"

#include <QColor>

#include <memory>
#include <vector>

class ScatterPointLayer : public GraphItemLayer
{
    Q_OBJECT

public:
    struct Stamp
    {
        TimeStamp stamp;
        std::vector<int> objects;
        std::vector<double> x;
        std::vector<double> y;
    };

    explicit ScatterPointLayer(MGeoData* geography);
    ~ScatterPointLayer() override;

    // Replaces the points; the stamps are in time order.
    void SetStamps(std::vector<Stamp> stamps);
    const std::vector<Stamp>& GetStamps() const { return mStamps; }
    // The points of every stamp.
    size_t PointCount() const;
    // The stamp the layer shows at its time, or null.
    const Stamp* CurrentStamp() const;

    // The symbol a layer starts with and a record without a symbol takes: the square marker.
    static constexpr int kDefaultSymbol = 3;

    // The look of the points: fill and outline colours, the marker size in pixels and the symbol.
    QColor GetPointFill() const { return mFill; }
    QColor GetPointOutline() const { return mOutline; }
    int GetPointSize() const { return mPointSize; }
    int GetPointSymbol() const { return mSymbol; }

    // The point schemes a new scatterplot is given: a scheme of one colour or one size becomes the
    // look of every point, one that follows a dataset colours or sizes each point by its value.
    void SetPointSchemes(const MLayerColorScheme& colors, const MLayerSizeScheme& sizes);
    // Whether the points' fill, size or symbol follows a dataset, point by point.
    bool LookFollowsSchemes() const;
    // The object's fill, marker size and symbol by the schemes at the layer's time; an object
    // without a value in a scheme's dataset takes the look of missing values.
    void SchemeLookOf(int object, QRgb& fill, int& size, int& symbol) const;
    // The largest marker a point can have, selected or not.
    int LargestPointSize() const;
    bool UpdateTime(qint64 time) override;
    // The record keeps the point schemes the points' look was given from, not the look itself:
    // the look follows the restored schemes again.
    void Restore(QDataStream& stream) override;
    // The points are painted again with the layer's look.
    bool RefreshItems() override;
    // The properties dialogs' record: single schemes in it become the look of every point.
    void SetProperties(const MLayerProperties& properties) override;

protected:
    size_t StampCount() const override { return mStamps.size(); }
    const TimeStamp& StampOf(size_t index) const override { return mStamps[index].stamp; }
    int ObjectAt(const QPointF& point, const QSizeF& reach) const override;
    QSet<unsigned> ObjectsInRect(const QRectF& rect, const QSizeF& reach) const override;
    size_t ShownCount() const override { return mStamps[size_t(mCurrent)].objects.size(); }
    int ShownObject(size_t k) const override { return mStamps[size_t(mCurrent)].objects[k]; }
    QRectF ShownRect(size_t k) const override;

private:
    void SetPointLook(const QColor& fill, const QColor& outline, int size, int symbol);
    // The look of every point from the single schemes; a scheme that follows a dataset leaves it.
    void TakeSingleLook();

    std::vector<Stamp> mStamps;
    std::vector<std::unique_ptr<PickGrid>> mGrids;
    QColor mFill { 128, 128, 128 };
    QColor mOutline { 0, 0, 0 };
    int mSymbol = kDefaultSymbol;
};
