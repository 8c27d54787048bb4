#pragma once
// The polylines of a graph as a layer of their geography: each polyline belongs to one object and
// holds over one time range; their points lie in one array. The layer shows, at its time, every
// polyline whose range holds it, painted by one item; a click takes the object whose polyline
// passes nearest within a few pixels, and a rubber band the objects whose polylines it meets.

#include "plots/GraphItemLayer.h"

#include <QColor>
#include <QPointF>

#include <vector>

class PolylineLayer : public GraphItemLayer
{
    Q_OBJECT

public:
    struct Polyline
    {
        int object;
        // Index into the time ranges.
        unsigned range;
        // The points first .. first + count - 1 of the point array, joined in order.
        unsigned first;
        unsigned count;
    };

    // Collects the polylines of a graph; a polyline of fewer than two points is dropped.
    class Builder
    {
    public:
        // The range's index, the same for the same range.
        unsigned Range(const TimeStamp& range);
        // A polyline through the points.
        void Add(int object, unsigned range, const QVector<QPointF>& points);
        // The segments, each two points, joined into polylines where one starts at the end of the one before.
        void AddSegments(int object, unsigned range, const QList<QVector<QPointF>>& segments);
        size_t LineCount() const { return mLines.size(); }

    private:
        friend class PolylineLayer;
        std::vector<TimeStamp> mRanges;
        std::vector<Polyline> mLines;
        std::vector<QPointF> mPoints;
    };

    explicit PolylineLayer(MGeoData* geography);
    ~PolylineLayer() override;

    // Cuts the segment from a to b to the rectangle (Liang-Barsky); false when it misses it.
    static bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect);

    // Replaces the polylines.
    void SetPolylines(Builder&& builder);
    bool UpdateTime(qint64 time) override;

    const std::vector<Polyline>& GetPolylines() const { return mLines; }
    const std::vector<QPointF>& GetPoints() const { return mPoints; }
    const std::vector<TimeStamp>& GetRanges() const { return mRanges; }
    // The polylines shown at the layer's time, by index.
    const std::vector<unsigned>& ShownLines() const { return mShown; }
    // The objects with a polyline shown at the layer's time.
    QSet<unsigned> ShownObjects() const;

    // Every polyline unselected in the colour and width (single schemes without a dataset), a
    // rubber band taking the polylines whose drawn shape it meets, selected ones the selection width.
    void SetSingleLook(const QColor& color, int width, int selectedWidth);

    // The look of unselected polylines: the line-colour scheme's colour and the line-width
    // scheme's width of the first object, as every polyline of a graph shares them.
    QColor LineColor() const;
    int LineWidth() const;
    // Selected polylines: the selection colour when the layer draws them in it, else the line
    // colour; the selection width when the layer draws them with it, else the line width.
    QColor SelectedLineColor() const;
    int SelectedLineWidth() const;

protected:
    size_t StampCount() const override { return mRanges.size(); }
    const TimeStamp& StampOf(size_t index) const override { return mRanges[index]; }
    int ObjectAt(const QPointF& point, const QSizeF& reach) const override;
    QSet<unsigned> ObjectsInRect(const QRectF& rect, const QSizeF& reach) const override;
    size_t ShownCount() const override { return mShown.size(); }
    int ShownObject(size_t k) const override { return mLines[mShown[k]].object; }
    QRectF ShownRect(size_t k) const override;

private:
    void ShowLinesAt(qint64 time);

    std::vector<TimeStamp> mRanges;
    std::vector<Polyline> mLines;
    std::vector<QPointF> mPoints;
    // The polylines of each range, by index.
    std::vector<std::vector<unsigned>> mLinesOfRange;
    std::vector<unsigned> mShown;
    std::vector<char> mShownRanges;
};
