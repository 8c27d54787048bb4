#include "pointset.h"

#include "KDTree.h"
#include "KR_PointTree.h"
#include "velt_error.h"

#include <QtConcurrent/QtConcurrentMap>

#include <gmp.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <new>
#include <utility>
#include <vector>

namespace {
QVector<QPointF> MapToCircleMetric(const QVector<QPointF>& points, double majorAxis, double minorAxis, double angle)
{
    if (minorAxis == majorAxis)
        return points;
    const double theta = -angle;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double r = minorAxis / majorAxis;
    const double m11 = s * s + r * c * c;
    const double m22 = c * c + r * s * s;
    const double m12 = c * s * (1.0 - r);
    QVector<QPointF> mapped;
    mapped.reserve(points.size());
    for (const QPointF& p : points)
        mapped.append(QPointF(p.x() * m11 + p.y() * m12, p.x() * m12 + p.y() * m22));
    return mapped;
}

// Exact rational arithmetic on the doubles, which GMP takes over without rounding.
class Rational
{
public:
    explicit Rational(double value)
    {
        mpq_init(mValue);
        mpq_set_d(mValue, value);
    }
    ~Rational() { mpq_clear(mValue); }
    Rational(const Rational&) = delete;
    Rational& operator=(const Rational&) = delete;
    mpq_t& Get() { return mValue; }

private:
    mpq_t mValue;
};

// (s - p)² ≤ (qx - px)² decided exactly; all arguments finite.
bool InClosedCircle(double px, double py, double qx, double sx, double sy)
{
    const double dx = sx - px;
    const double dy = sy - py;
    const double r = qx - px;
    const double d2 = dx * dx + dy * dy;
    const double r2 = r * r;
    // Rounding moves these sums by a few units in the last place; only near-ties need the exact test.
    if (std::isfinite(d2) && std::isfinite(r2) && r2 >= 1e-280) {
        if (d2 <= r2 * (1.0 - 1e-12))
            return true;
        if (d2 >= r2 * (1.0 + 1e-12))
            return false;
    }
    Rational ex(sx), ey(sy), cx(px), cy(py), rx(qx);
    mpq_sub(ex.Get(), ex.Get(), cx.Get());
    mpq_mul(ex.Get(), ex.Get(), ex.Get());
    mpq_sub(ey.Get(), ey.Get(), cy.Get());
    mpq_mul(ey.Get(), ey.Get(), ey.Get());
    mpq_add(ex.Get(), ex.Get(), ey.Get());
    mpq_sub(rx.Get(), rx.Get(), cx.Get());
    mpq_mul(rx.Get(), rx.Get(), rx.Get());
    return mpq_cmp(ex.Get(), rx.Get()) <= 0;
}

bool IsFinite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Runs the computation; when memory runs out the lists go, the callback hears 100 and the failure
// goes on to the caller.
template <typename Body>
bool ReleasingListsOnExhaustion(QVector<QVector<ptTreeQueryResult>>& neighbors, ProgressCallback progress, Body body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        neighbors.clear();
        if (progress)
            progress(100, "");
        throw;
    }
}

// Runs work(first, last) over the positions 0..n-1 in pieces on the pool's threads, then hears
// progress(i) for every count i of positions done, in order, on the calling thread. When progress answers
// false, cancelled(i) settles what a cancel after i leaves. Every piece writes only its own outputs, so
// the result does not depend on the threads. An exception in a piece reaches the caller.
template <typename Work, typename Progress, typename Cancelled>
bool RunInPieces(int n, const Work& work, const Progress& progress, const Cancelled& cancelled)
{
    constexpr int kPiece = 1024;
    constexpr int kBatch = 64 * kPiece;
    for (int batch = 0; batch < n; batch += kBatch) {
        const int batchEnd = std::min(n, batch + kBatch);
        std::vector<int> starts;
        for (int first = batch; first < batchEnd; first += kPiece)
            starts.push_back(first);
        std::vector<std::exception_ptr> failures(starts.size());
        QtConcurrent::blockingMap(starts, [&](const int& first) {
            try {
                work(first, std::min(batchEnd, first + kPiece));
            } catch (...) {
                failures[size_t((first - batch) / kPiece)] = std::current_exception();
            }
        });
        for (const std::exception_ptr& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
        for (int i = batch; i < batchEnd; ++i) {
            if (!progress(i)) {
                cancelled(i);
                return false;
            }
        }
    }
    return true;
}

// Bits 0..15 of v spread to the even bits.
quint64 SpreadBits(quint64 v)
{
    v &= 0xFFFF;
    v = (v | (v << 8)) & 0x00FF00FF;
    v = (v | (v << 4)) & 0x0F0F0F0F;
    v = (v | (v << 2)) & 0x33333333;
    v = (v | (v << 1)) & 0x55555555;
    return v;
}

// The indexes of the points in Z order on a 65536 x 65536 grid over their box, so that searches one
// after another visit the same part of the tree; points that are not finite come last.
std::vector<int> SpatialOrder(const QVector<QPointF>& points)
{
    double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
    for (const QPointF& p : points) {
        if (!IsFinite(p))
            continue;
        xmin = std::min(xmin, p.x());
        xmax = std::max(xmax, p.x());
        ymin = std::min(ymin, p.y());
        ymax = std::max(ymax, p.y());
    }
    auto cell = [](double v, double low, double high) {
        const double scaled = (v - low) / (high - low) * 65535.0;
        return std::isfinite(scaled) ? quint64(std::clamp(scaled, 0.0, 65535.0)) : quint64(0);
    };
    std::vector<std::pair<quint64, int>> keys(size_t(points.size()));
    for (int i = 0; i < points.size(); ++i) {
        const QPointF& p = points[i];
        const quint64 key = IsFinite(p)
                                ? SpreadBits(cell(p.x(), xmin, xmax)) | (SpreadBits(cell(p.y(), ymin, ymax)) << 1)
                                : ~quint64(0);
        keys[size_t(i)] = { key, i };
    }
    std::sort(keys.begin(), keys.end());
    std::vector<int> order(keys.size());
    for (size_t k = 0; k < keys.size(); ++k)
        order[k] = keys[k].second;
    return order;
}

// Every distinct location of the points with the indexes of the points on it, ascending.
struct LocationSet
{
    std::vector<QPointF> locations;
    std::vector<std::vector<int>> members;
    KDTree tree;
};
} // namespace

bool CalculateNearestNeighbors(const QVector<QPointF>& points, double majorAxis, double minorAxis, double angle, int k,
                               bool includeSelf, QVector<QVector<ptTreeQueryResult>>& neighbors,
                               ProgressCallback progress)
{
    return ReleasingListsOnExhaustion(neighbors, progress, [&] {
        neighbors.clear();
        const QVector<QPointF> mapped = MapToCircleMetric(points, majorAxis, minorAxis, angle);
        const int n = mapped.size();
        if (progress)
            progress(0, "Creating point tree...");
        QVector<int> ids(n);
        for (int i = 0; i < n; ++i)
            ids[i] = i;
        KR_PointTree tree;
        if (!tree.SetPoints(mapped, ids))
            return false;
        neighbors.resize(n);
        // Points are searched in Z order; each search writes only its own list.
        const std::vector<int> order = SpatialOrder(mapped);
        std::vector<char> done(size_t(n), 0);
        auto search = [&](int i, QSet<int>& excluded) {
            if (!includeSelf) {
                // Erasing keeps the set's memory for the next point.
                if (!excluded.isEmpty())
                    excluded.erase(excluded.begin());
                excluded.insert(i);
            }
            tree.GetNearestNeighbors(mapped[i], k, excluded, neighbors[i], true);
            done[size_t(i)] = 1;
        };
        auto work = [&](int first, int last) {
            QSet<int> excluded;
            for (int position = first; position < last; ++position)
                search(order[size_t(position)], excluded);
        };
        auto report = [&](int i) {
            return !progress || progress(int(49 + (50 * qint64(i)) / n), "Calculating point adjacencies...");
        };
        // A cancel after the i-th report leaves the lists of the points 0..i, as a search in index
        // order would.
        auto cancelled = [&](int i) {
            QSet<int> excluded;
            for (int j = 0; j < n; ++j) {
                if (j <= i && !done[size_t(j)])
                    search(j, excluded);
                else if (j > i && done[size_t(j)])
                    neighbors[j] = QVector<ptTreeQueryResult>();
            }
        };
        if (!RunInPieces(n, work, report, cancelled))
            return false;
        return !progress || progress(99, "Finishing calculations...");
    });
}

bool CalculateNearestNeighbors(const QVector<QPointF>& points, int k, bool includeSelf,
                               QVector<QVector<ptTreeQueryResult>>& neighbors, ProgressCallback progress)
{
    return CalculateNearestNeighbors(points, 1.0, 1.0, 0.0, k, includeSelf, neighbors, progress);
}

bool CalculateAllRangeNeighbors(const QVector<QPointF>& points, double majorAxis, double minorAxis, double angle,
                                bool includeSelf, QVector<QVector<ptTreeQueryResult>>& neighbors,
                                ProgressCallback progress)
{
    // clang-format off
    VELT_ASSERT(minorAxis>0);
    // clang-format on
    return ReleasingListsOnExhaustion(neighbors, progress, [&] {
        neighbors.clear();
        if (progress && !progress(0, "Calculating point adjacencies..."))
            return false;
        const QVector<QPointF> mapped = MapToCircleMetric(points, majorAxis, minorAxis, angle);
        const int n = mapped.size();

        // Points that are not finite have no place in the plane and no neighbours.
        LocationSet set;
        std::map<std::pair<double, double>, int> index;
        for (int i = 0; i < n; ++i) {
            if (IsFinite(mapped[i])) {
                auto inserted = index.emplace(std::make_pair(mapped[i].x(), mapped[i].y()), int(set.locations.size()));
                if (inserted.second) {
                    set.locations.push_back(mapped[i]);
                    set.members.emplace_back();
                }
                set.members[size_t(inserted.first->second)].push_back(i);
            }
            if (progress && !progress(0, "Calculating point adjacencies..."))
                return false;
        }
        QVector<QPointF> locationPoints(int(set.locations.size()));
        QVector<int> locationIds(locationPoints.size());
        for (int i = 0; i < locationPoints.size(); ++i) {
            locationPoints[i] = set.locations[size_t(i)];
            locationIds[i] = i;
        }
        set.tree.Build(locationPoints, locationIds);

        neighbors.resize(n);
        QVector<QPointF> candidatePoints;
        QVector<int> candidateIds;
        for (int l = 0; l < n; ++l) {
            const QPointF p = mapped[l];
            if (IsFinite(p)) {
                const double qx = p.x() + minorAxis;
                const double r = qx - p.x();
                // A slightly wider floating search finds every candidate the exact test may keep.
                const double reach =
                    std::fabs(r) * (1.0 + 1e-6) + 1e-9 * (std::fabs(p.x()) + std::fabs(p.y())) + 1e-300;
                set.tree.FindInRange(p, std::isfinite(qx) ? reach : HUGE_VAL, QSet<int>(), candidatePoints,
                                     candidateIds);
                for (int c = 0; c < candidateIds.size(); ++c) {
                    const QPointF& s = candidatePoints[c];
                    if (std::isfinite(qx) && !InClosedCircle(p.x(), p.y(), qx, s.x(), s.y()))
                        continue;
                    const double dx = s.x() - p.x();
                    const double dy = s.y() - p.y();
                    for (int e : set.members[size_t(candidateIds[c])]) {
                        if (!includeSelf && e == l)
                            continue;
                        ptTreeQueryResult record;
                        record.point = s;
                        record.id = e;
                        record.weight = 1.0;
                        record.squaredDistance = dx * dx + dy * dy;
                        neighbors[l].append(record);
                    }
                }
            }
            if (progress && !progress(int((99 * qint64(l)) / n), "Calculating point adjacencies..."))
                return false;
        }
        return !progress || progress(99, "Finishing calculations...");
    });
}

bool CalculateAllRangeNeighbors(const QVector<QPointF>& points, double distance, bool includeSelf,
                                QVector<QVector<ptTreeQueryResult>>& neighbors, ProgressCallback progress)
{
    return CalculateAllRangeNeighbors(points, distance, distance, 0.0, includeSelf, neighbors, progress);
}
