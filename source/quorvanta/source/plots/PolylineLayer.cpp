/*
 * Keeps a graph's polylines in flat arrays, with a list of polylines per time range, and derives
 * from them the polylines shown at the layer's time. A Builder collects ranges, lines and points;
 * SetPolylines takes them over, rebuilds the lists and the bounds and chooses what shows.
 * UpdateTime makes that choice again through ShowLinesAt, which does work only when the set of
 * shown ranges differs. Painting, clicks and rubber bands all go through the shown indices, so
 * these must match the current line array.
 */
#include "plots/PolylineLayer.h"

#include "plots/PolylineItem.h"

#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"

#include "MGeoData.h"

#include <algorithm>
#include <cmath>

namespace {

// The squared distance from p to the segment a-b, in units where the reach is 1 along each axis.
double ScaledDistance2(const QPointF& p, const QPointF& a, const QPointF& b, double sx, double sy)
{
    const double ax = a.x() * sx, ay = a.y() * sy, bx = b.x() * sx, by = b.y() * sy;
    const double px = p.x() * sx, py = p.y() * sy;
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    // The share of the way from a to b nearest to p; a segment of no length counts as the point a.
    // The clamp keeps it on the segment: from (0, 0) to (4, 0), the point (6, 0) gives 1.5, cut to
    // 1, and a squared distance of 4.
    double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return ex * ex + ey * ey;
}

// Whether the segment a-b meets the rectangle.
bool SegmentMeets(QPointF a, QPointF b, const QRectF& rect) { return PolylineLayer::ClipSegment(a, b, rect); }

} // namespace

// Each edge of the rectangle limits the share t of the way from a to b by t * p <= q; t0 and t1
// enclose what all four allow. The end points are changed only on success.
bool PolylineLayer::ClipSegment(QPointF& a, QPointF& b, const QRectF& rect)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = { -dx, dx, -dy, dy };
    const double q[4] = { a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y() };
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it lies wholly on one side, and dividing by p
        // would fail.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // From (-2, 1) to (2, 1) against a rectangle from 0 to 4 on both axes, the left edge gives
        // -2 / -4 = 0.5, so a moves to (0, 1); the right edge gives 1.5, which leaves b alone.
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // Equal shares pass, so a segment that just touches a corner still meets the rectangle.
        if (t0 > t1)
            return false;
    }
    // Both shares count from the original start, which b still needs after a has moved.
    const QPointF from = a;
    if (t0 > 0)
        a = QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
    if (t1 < 1)
        b = QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
    return true;
}

unsigned PolylineLayer::Builder::Range(const TimeStamp& range)
{
    // Graphs hold few ranges, and the last one is asked for again most often.
    for (size_t i = mRanges.size(); i-- > 0;)
        if (mRanges[i] == range)
            return unsigned(i);
    mRanges.push_back(range);
    return unsigned(mRanges.size() - 1);
}

void PolylineLayer::Builder::Add(int object, unsigned range, const QVector<QPointF>& points)
{
    if (points.size() < 2)
        return;
    // The start index must be taken before the points are appended.
    mLines.push_back({ object, range, unsigned(mPoints.size()), unsigned(points.size()) });
    mPoints.insert(mPoints.end(), points.begin(), points.end());
}

void PolylineLayer::Builder::AddSegments(int object, unsigned range, const QList<QVector<QPointF>>& segments)
{
    // Set only once this call has added a polyline, so that a segment is never joined to one of an
    // earlier call, perhaps of another object or range.
    bool open = false;
    for (const QVector<QPointF>& segment : segments) {
        if (segment.size() < 2)
            continue;
        // Points are appended in line order, so the last point is the end of the last polyline.
        // The shared point is stored once: A-B and B-C become A, B, C with a count of 3.
        if (open && mPoints.back() == segment.first()) {
            mPoints.insert(mPoints.end(), segment.begin() + 1, segment.end());
            mLines.back().count += unsigned(segment.size() - 1);
            continue;
        }
        Add(object, range, segment);
        open = true;
    }
}

PolylineLayer::PolylineLayer(MGeoData* geography) : GraphItemLayer(geography, MLayer::Lines)
{
    // A click reaches a few pixels either side of a line.
    mPointSize = 5;
    SetItem(new PolylineItem(this));
}

PolylineLayer::~PolylineLayer() = default;

void PolylineLayer::SetPolylines(Builder&& builder)
{
    mRanges = std::move(builder.mRanges);
    mLines = std::move(builder.mLines);
    mPoints = std::move(builder.mPoints);
    mLinesOfRange.assign(mRanges.size(), {});
    for (size_t i = 0; i < mLines.size(); ++i)
        mLinesOfRange[mLines[i].range].push_back(unsigned(i));
    // Starts inside out so that the first point sets all four sides; without points it stays that
    // way.
    mDataBounds = Rect2D { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
    for (const QPointF& point : mPoints) {
        mDataBounds.xmin = std::min(mDataBounds.xmin, point.x());
        mDataBounds.xmax = std::max(mDataBounds.xmax, point.x());
        mDataBounds.ymin = std::min(mDataBounds.ymin, point.y());
        mDataBounds.ymax = std::max(mDataBounds.ymax, point.y());
    }
    // Without forgetting the old flags, ShowLinesAt could find the new ones equal and return
    // early, leaving nothing shown.
    mShownRanges.clear();
    mShown.clear();
    StampsChanged();
    ShowLinesAt(GetTime());
}

bool PolylineLayer::UpdateTime(qint64 time)
{
    const bool changed = GraphItemLayer::UpdateTime(time);
    ShowLinesAt(time);
    return changed;
}

// In a static geography a single range shows whatever the time is.
void PolylineLayer::ShowLinesAt(qint64 time)
{
    // Ranges may overlap: every polyline whose range holds the time shows.
    const bool always = mRanges.size() == 1 && GetGeoData() && GetGeoData()->IsStatic();
    std::vector<char> ranges(mRanges.size(), 0);
    for (size_t i = 0; i < mRanges.size(); ++i)
        ranges[i] = always || mRanges[i].contains(time);
    // The lists per range change only in SetPolylines, so equal flags mean the same polylines and
    // no need to redraw.
    if (ranges == mShownRanges)
        return;
    mShownRanges = ranges;
    mShown.clear();
    for (size_t i = 0; i < mRanges.size(); ++i)
        if (ranges[i])
            mShown.insert(mShown.end(), mLinesOfRange[i].begin(), mLinesOfRange[i].end());
    LookChanged();
}

// A set, because one object can have several polylines shown at once.
QSet<unsigned> PolylineLayer::ShownObjects() const
{
    QSet<unsigned> objects;
    for (unsigned line : mShown)
        objects.insert(unsigned(mLines[line].object));
    return objects;
}

void PolylineLayer::SetSingleLook(const QColor& color, int width, int selectedWidth)
{
    SetItemSelectionMode(Qt::IntersectsItemShape);
    SetSelectionMethod(2);
    SetLineWidthScheme(MLayerSizeScheme(new MSingleSizeScheme(width), DataId(-1), false));
    SetSelectedLineWidth(selectedWidth);
    SetLineColorScheme(MLayerColorScheme(new MSingleColorScheme(color, 1, 1), DataId(-1)));
    LookChanged();
}

// Falls back to black when there is no scheme or it has no colour for the first object.
QColor PolylineLayer::LineColor() const
{
    QColor color(Qt::black);
    int brush = 0, pen = 0;
    const MLayerColorScheme scheme = GetLineColorScheme();
    if (scheme.GetScheme() && scheme.GetColor(0, &color, &brush, &pen))
        return color;
    return QColor(Qt::black);
}

int PolylineLayer::LineWidth() const
{
    int width = 1;
    const MLayerSizeScheme scheme = GetLineWidthScheme();
    if (scheme.GetScheme() && scheme.GetValue(0, &width))
        return std::max(width, 1);
    return 1;
}

QColor PolylineLayer::SelectedLineColor() const
{
    return GetUseSelectedOutlineColor() ? GetSelectedOutlineColor() : LineColor();
}

int PolylineLayer::SelectedLineWidth() const
{
    return GetUseSelectedLineWidth() ? std::max(GetSelectedLineWidth(), 1) : LineWidth();
}

int PolylineLayer::ObjectAt(const QPointF& point, const QSizeF& reach) const
{
    if (!(reach.width() > 0) || !(reach.height() > 0))
        return -1;
    const double sx = 1.0 / reach.width(), sy = 1.0 / reach.height();
    int nearest = -1;
    double best = 1.0;
    for (unsigned index : mShown) {
        const Polyline& line = mLines[index];
        for (unsigned k = 1; k < line.count; ++k) {
            const double d = ScaledDistance2(point, mPoints[line.first + k - 1], mPoints[line.first + k], sx, sy);
            // Equality lets in a line exactly at the reach, and gives a tie to the polyline later
            // in the shown order.
            if (d <= best) {
                best = d;
                nearest = line.object;
            }
        }
    }
    return nearest;
}

QSet<unsigned> PolylineLayer::ObjectsInRect(const QRectF& rect, const QSizeF&) const
{
    QSet<unsigned> objects;
    for (unsigned index : mShown) {
        const Polyline& line = mLines[index];
        // One hit is enough, so the object's other polylines need no testing.
        if (objects.contains(unsigned(line.object)))
            continue;
        // Segments are tested rather than points, since a line can cross the rectangle with no
        // point inside it. SegmentMeets takes its ends by value, so the clipping leaves the stored
        // points alone.
        for (unsigned k = 1; k < line.count; ++k)
            if (SegmentMeets(mPoints[line.first + k - 1], mPoints[line.first + k], rect)) {
                objects.insert(unsigned(line.object));
                break;
            }
    }
    return objects;
}

// Here k counts the shown polylines, not all of them, and must be below ShownCount().
QRectF PolylineLayer::ShownRect(size_t k) const
{
    const Polyline& line = mLines[mShown[k]];
    double left = HUGE_VAL, right = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
    for (unsigned i = 0; i < line.count; ++i) {
        const QPointF& p = mPoints[line.first + i];
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // A level or upright polyline gives a rectangle of no height or width, which QRectF::isEmpty()
    // reports as empty.
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}
