/*
 * Provides the geometry behind discretization: a regular grid of points in a pixel, random
 * thinning of a point list to a maximum, and a weighted centroid with its fallbacks. The functions
 * keep no state between calls; ThinPoints draws its randomness from the function passed in, so the
 * caller decides whether a run can be repeated.
 */
#include "VariogramDiscretization.h"

#include <cmath>
#include <limits>

namespace {

// Counts of the points still present, as a Fenwick tree over their indices.
class PresentPoints
{
public:
    explicit PresentPoints(int count) : mTree(count + 1, 0)
    {
        // A parent has a higher index than its children, so one ascending pass hands on finished
        // counts.
        for (int i = 1; i <= count; ++i) {
            mTree[i] += 1;
            const int parent = i + (i & -i);
            if (parent <= count)
                mTree[parent] += mTree[i];
        }
    }

    void Remove(int index)
    {
        for (int i = index + 1; i < mTree.size(); i += i & -i)
            mTree[i] -= 1;
    }

    // The index of the present point with rank points before it.
    int WithRank(int rank) const
    {
        // Walks down the tree in halving steps, skipping a block when it holds no more than rank
        // present points. With 5 points and index 1 removed, rank 1 skips the first two slots,
        // which hold one point, and returns index 2.
        int position = 0;
        int step = 1;
        while (step * 2 < mTree.size())
            step *= 2;
        for (; step > 0; step /= 2) {
            const int next = position + step;
            if (next < mTree.size() && mTree.at(next) <= rank) {
                position = next;
                rank -= mTree.at(next);
            }
        }
        return position;
    }

private:
    QVector<int> mTree;
};

} // namespace

namespace VariogramFunctions {

QVector<QPointF> PixelGridPoints(const QRectF& pixel, int pointCount)
{
    const double w = pixel.width();
    const double h = pixel.height();
    if (pointCount < 1 || !(w > 0) || !(h > 0))
        return {};
    // The grid follows the pixel's shape: 8 points in a 2 by 1 pixel give 4 by 2. Rounding down
    // can yield fewer than asked, as 10 points in a square pixel give 3 by 3.
    const int nx = std::max(1, int(std::floor(std::sqrt(pointCount * w / h) + 1e-15)));
    const int ny = std::max(1, int(std::floor(std::sqrt(pointCount * h / w) + 1e-15)));
    QVector<QPointF> points;
    points.reserve(nx * ny);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            points.append(QPointF(pixel.x() + i * w / (nx + 1), pixel.y() + j * h / (ny + 1)));
    return points;
}

void ThinPoints(QVector<DiscretizationPoint>& points, int maxCount, const std::function<quint32()>& random)
{
    // A maximum of 0 or less means no limit.
    if (maxCount <= 0 || points.size() <= maxCount)
        return;
    PresentPoints present(points.size());
    QVector<bool> removed(points.size(), false);
    for (int left = points.size(); left > maxCount; --left) {
        // Dividing by 2^32 scales the draw to [0, 1): a draw of 2147483648 with 10 points left
        // picks rank 5.
        const int rank = int(std::floor(double(random()) / 4294967296.0 * left));
        const int index = present.WithRank(std::min(rank, left - 1));
        removed[index] = true;
        present.Remove(index);
    }
    QVector<DiscretizationPoint> kept;
    kept.reserve(maxCount);
    for (int i = 0; i < points.size(); ++i)
        if (!removed.at(i))
            kept.append(points.at(i));
    points = kept;
}

QPointF WeightedCentroid(const QVector<DiscretizationPoint>& points, const std::optional<QPointF>& polygonCentroid,
                         const QRectF& region)
{
    double x = 0.0, y = 0.0, weights = 0.0;
    for (const DiscretizationPoint& point : points) {
        x += point.weight * point.x;
        y += point.weight * point.y;
        weights += point.weight;
    }
    // Weights that sum to zero, as with no points at all, leave no weighted mean to compute.
    if (weights != 0.0)
        return QPointF(x / weights, y / weights);
    return polygonCentroid ? *polygonCentroid : region.center();
}

QPointF NoLocation()
{
    const double nowhere = std::numeric_limits<double>::quiet_NaN();
    return QPointF(nowhere, nowhere);
}

} // namespace VariogramFunctions
