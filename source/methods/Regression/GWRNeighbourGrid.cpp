#include "GWRNeighbourGrid.h"

#include "PointTreeAPI.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::atomic<std::uint64_t> sNextSerial { 1 };

// What a thread keeps from one query to the next: where its last answer was and how far its k-th
// point lay, and the buffers of the sort.
struct QueryMemory
{
    std::uint64_t grid = 0;
    int count = 0;
    double x = 0.0;
    double y = 0.0;
    double kth = 0.0;
    std::vector<NeighbourGrid::Candidate> found;
    std::vector<NeighbourGrid::Candidate> sorted;
    std::vector<NeighbourGrid::Candidate> answer;
    std::vector<int> bucketStarts;
};

thread_local QueryMemory tMemory;

// The point tree's test of a tie with the k-th squared distance: relative, and at 0 only 0.
bool TiedWith(double d, double kth)
{
    if (kth == 0.0 || !std::isfinite(kth))
        return d == kth;
    return !(std::fabs(d - kth) / kth > 1e-14);
}

bool Before(const NeighbourGrid::Candidate& a, const NeighbourGrid::Candidate& b)
{
    return a.key < b.key || (a.key == b.key && a.index < b.index);
}

// The nearest of the points begin..end in increasing distance into sorted, at least the first
// `first` of them and all when first is 0; their number. A counting pass places them in as many
// buckets of squared distance as there are points (points spread over an area spread evenly in
// squared distance, so a bucket holds about one); the buckets up to the one that completes the
// first points and the next are then placed in order and put right by one pass of insertion,
// which moves each point at most past the others of its bucket. Crowded buckets leave it to a
// general sort of every point.
size_t SortByDistance(const NeighbourGrid::Candidate* begin, const NeighbourGrid::Candidate* end, size_t first,
                      std::vector<NeighbourGrid::Candidate>& sorted, std::vector<int>& bucketStarts)
{
    const size_t m = size_t(end - begin);
    sorted.resize(m);
    double top = 0.0;
    for (const NeighbourGrid::Candidate* c = begin; c != end; ++c)
        top = std::max(top, c->key);
    const auto sortAll = [&] {
        std::copy(begin, end, sorted.begin());
        std::sort(sorted.begin(), sorted.end(), Before);
        return m;
    };
    if (m < 32 || !(top > 0.0) || !std::isfinite(top))
        return sortAll();
    const double scale = double(m - 1) / top;
    const auto bucketOf = [&](double key) { return std::min(m - 1, size_t(key * scale)); };
    bucketStarts.assign(m, 0);
    int crowded = 0;
    for (const NeighbourGrid::Candidate* c = begin; c != end; ++c)
        crowded = std::max(crowded, ++bucketStarts[bucketOf(c->key)]);
    if (crowded > 16)
        return sortAll();
    size_t start = 0, last = m - 1;
    for (size_t b = 0; b < m; ++b) {
        const size_t size = size_t(bucketStarts[b]);
        bucketStarts[b] = int(start);
        start += size;
        if (first > 0 && start >= first && last == m - 1)
            last = std::min(m - 1, b + 1);
    }
    // The points of the buckets kept, their bucket starts moving on to their ends.
    for (const NeighbourGrid::Candidate* c = begin; c != end; ++c) {
        const size_t b = bucketOf(c->key);
        if (b <= last)
            sorted[size_t(bucketStarts[b]++)] = *c;
    }
    const size_t placed = last == m - 1 ? m : size_t(bucketStarts[last + 1]);
    const auto from = sorted.begin();
    const auto to = sorted.begin() + std::ptrdiff_t(placed);
    for (auto it = from + 1; it < to; ++it) {
        if (!(it->key < (it - 1)->key))
            continue;
        const NeighbourGrid::Candidate moved = *it;
        auto at = it;
        for (; at != from && moved.key < (at - 1)->key; --at)
            *at = *(at - 1);
        *at = moved;
    }
    return placed;
}

} // namespace

std::unique_ptr<NeighbourGrid> NeighbourGrid::FromTree(int treeHandle, int expectedCount)
{
    // A range without bound from any place lists every point the tree holds with a finite
    // distance; a point it leaves out (not finite) shows as a shortfall against the count.
    QVector<ptTreeQueryResult> hits;
    if (expectedCount < 1
        || !VELT_GetPointTreeRangeNeighbors(treeHandle, QPointF(0.0, 0.0), HUGE_VAL, QSet<int>(), hits)
        || hits.size() != expectedCount)
        return nullptr;
    std::vector<double> xs, ys;
    std::vector<int> ids;
    xs.reserve(size_t(hits.size()));
    ys.reserve(size_t(hits.size()));
    ids.reserve(size_t(hits.size()));
    for (const ptTreeQueryResult& hit : hits) {
        xs.push_back(hit.point.x());
        ys.push_back(hit.point.y());
        ids.push_back(hit.id);
    }
    std::unique_ptr<NeighbourGrid> grid(new NeighbourGrid);
    if (!grid->Build(xs, ys, ids))
        return nullptr;
    return grid;
}

std::unique_ptr<NeighbourGrid> NeighbourGrid::FromPoints(const QVector<QPointF>& points, const QVector<int>& ids)
{
    if (points.size() != ids.size())
        return nullptr;
    std::vector<double> xs, ys;
    for (const QPointF& p : points) {
        xs.push_back(p.x());
        ys.push_back(p.y());
    }
    std::unique_ptr<NeighbourGrid> grid(new NeighbourGrid);
    if (!grid->Build(xs, ys, std::vector<int>(ids.begin(), ids.end())))
        return nullptr;
    return grid;
}

bool NeighbourGrid::Build(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<int>& ids)
{
    const size_t n = ids.size();
    if (n == 0 || n > size_t(1) << 28)
        return false;
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    int largestId = -1;
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]) || ids[i] < 0)
            return false;
        left = std::min(left, xs[i]);
        right = std::max(right, xs[i]);
        bottom = std::min(bottom, ys[i]);
        top = std::max(top, ys[i]);
        largestId = std::max(largestId, ids[i]);
    }
    // Ids mark presence in a list, so they may not run far beyond the number of points; an id
    // given twice would make the excluded point ambiguous.
    if (qint64(largestId) > 4 * qint64(n) + 1024)
        return false;
    mPresent.assign(size_t(largestId) + 1, 0);
    for (const int id : ids) {
        if (mPresent[size_t(id)])
            return false;
        mPresent[size_t(id)] = 1;
    }
    const double width = right - left;
    const double height = top - bottom;
    if (!std::isfinite(width) || !std::isfinite(height))
        return false;
    // About two points a bucket, and never more buckets along a side than that would give.
    const double buckets = std::max(1.0, double(n) / 2.0);
    double cell = std::max(width, height) / buckets;
    if (width > 0.0 && height > 0.0)
        cell = std::max(cell, std::sqrt(width / buckets * height));
    if (!(cell > 0.0) || !std::isfinite(cell))
        cell = 1.0;
    mLeft = left;
    mRight = right;
    mBottom = bottom;
    mTop = top;
    mCell = cell;
    mScale = std::fabs(left) + std::fabs(bottom) + width + height + cell;
    mColumns = int(std::min(width / cell, buckets)) + 1;
    mRows = int(std::min(height / cell, buckets)) + 1;

    const size_t bucketCount = size_t(mColumns) * size_t(mRows);
    std::vector<int> bucketOf(n);
    mStart.assign(bucketCount + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        bucketOf[i] = Row(ys[i]) * mColumns + Column(xs[i]);
        ++mStart[size_t(bucketOf[i]) + 1];
    }
    for (size_t b = 0; b < bucketCount; ++b)
        mStart[b + 1] += mStart[b];
    std::vector<int> next(mStart.begin(), mStart.end() - 1);
    mX.resize(n);
    mY.resize(n);
    mIds.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = size_t(next[size_t(bucketOf[i])]++);
        mX[at] = xs[i];
        mY[at] = ys[i];
        mIds[at] = ids[i];
    }
    mSerial = sNextSerial.fetch_add(1);
    return true;
}

int NeighbourGrid::Column(double x) const
{
    const double q = (x - mLeft) / mCell;
    if (!(q > 0.0))
        return 0;
    return q >= double(mColumns - 1) ? mColumns - 1 : int(q);
}

int NeighbourGrid::Row(double y) const
{
    const double q = (y - mBottom) / mCell;
    if (!(q > 0.0))
        return 0;
    return q >= double(mRows - 1) ? mRows - 1 : int(q);
}

double NeighbourGrid::InitialReach(double x, double y, int needed) const
{
    const int cx = Column(x);
    const int cy = Row(y);
    for (int r = 0;; ++r) {
        const int c0 = std::max(0, cx - r), c1 = std::min(mColumns - 1, cx + r);
        const int r0 = std::max(0, cy - r), r1 = std::min(mRows - 1, cy + r);
        if (c0 == 0 && r0 == 0 && c1 == mColumns - 1 && r1 == mRows - 1)
            return HUGE_VAL;
        int held = 0;
        for (int row = r0; row <= r1; ++row)
            held += mStart[size_t(row) * mColumns + c1 + 1] - mStart[size_t(row) * mColumns + c0];
        if (held < needed)
            continue;
        // The outer buckets reach to the points' rectangle.
        const double xl = c0 == 0 ? mLeft : mLeft + c0 * mCell;
        const double xr = c1 == mColumns - 1 ? mRight : mLeft + (c1 + 1) * mCell;
        const double yb = r0 == 0 ? mBottom : mBottom + r0 * mCell;
        const double yt = r1 == mRows - 1 ? mTop : mBottom + (r1 + 1) * mCell;
        const double dx = std::max(std::fabs(x - xl), std::fabs(x - xr));
        const double dy = std::max(std::fabs(y - yb), std::fabs(y - yt));
        return (dx * dx + dy * dy) * (1.0 + 1e-9);
    }
}

size_t NeighbourGrid::Collect(double x, double y, double reach, std::vector<Candidate>& found) const
{
    size_t kept = 0;
    // The buckets' bounds are rounded values; the margin keeps every point within reach inside
    // the buckets scanned.
    const double radius = std::sqrt(reach);
    const double slack = 1e-9 * radius + 1e-12 * (std::fabs(x) + std::fabs(y) + mScale);
    const double wide = radius + slack;
    const double wideSquared = wide * wide;
    const int r0 = Row(y - wide), r1 = Row(y + wide);
    for (int row = r0; row <= r1; ++row) {
        const double lower = row == 0 ? -HUGE_VAL : mBottom + row * mCell;
        const double upper = row == mRows - 1 ? HUGE_VAL : mBottom + (row + 1) * mCell;
        const double gap = std::max(0.0, std::max(lower - y, y - upper) - slack);
        const double half = std::sqrt(std::max(0.0, wideSquared - gap * gap)) + slack;
        const size_t base = size_t(row) * mColumns;
        const int from = mStart[base + Column(x - half)];
        const int to = mStart[base + Column(x + half) + 1];
        const double* px = mX.data();
        const double* py = mY.data();
        // Written in place and kept only within reach, without a branch; the buffer only grows.
        if (found.size() < kept + size_t(to - from))
            found.resize(2 * (kept + size_t(to - from)));
        Candidate* out = found.data();
        for (int i = from; i < to; ++i) {
            // The tree's sum, so the same double.
            const double dx = x - px[i];
            const double dy = y - py[i];
            const double key = dx * dx + dy * dy;
            out[kept] = Candidate { key, i };
            kept += key <= reach ? 1 : 0;
        }
    }
    return kept;
}

bool NeighbourGrid::Nearest(const QPointF& location, int count, int excludedId, QVector<int>& ids,
                            QVector<double>& squaredDistances) const
{
    const double x = location.x();
    const double y = location.y();
    if (count < 1 || !std::isfinite(x) || !std::isfinite(y))
        return false;
    QueryMemory& memory = tMemory;
    const bool excludedHere = Contains(excludedId);
    const int n = Count();
    const int wanted = std::min(count, n - (excludedHere ? 1 : 0));
    // The last answer's count points lie within its k-th distance plus the step to this location.
    // Only the answer decides: one that finds too few points within the reach widens it.
    // After a long step (a thread's next block of locations) the buckets around the location
    // bound it more tightly.
    double reach = HUGE_VAL;
    const int needed = wanted + (excludedHere ? 1 : 0);
    if (memory.grid == mSerial && memory.count == count) {
        const double kth = std::sqrt(memory.kth);
        const double step = std::sqrt((x - memory.x) * (x - memory.x) + (y - memory.y) * (y - memory.y));
        const double r = (kth + step) * (1.0 + 1e-9);
        reach = r * r * (1.0 + 1e-9);
        if (!(step <= 0.5 * kth))
            reach = std::min(reach, InitialReach(x, y, needed));
    } else {
        reach = InitialReach(x, y, needed);
    }
    memory.grid = 0;
    if (!(reach >= 0.0))
        reach = HUGE_VAL;
    std::vector<Candidate>& answer = memory.answer;
    for (;;) {
        const size_t found = Collect(x, y, reach, memory.found);
        const bool everything = found == size_t(n);
        bool complete = false;
        answer.clear();
        // The answer's points and the one after them in order, and all of them where those do
        // not settle the answer.
        size_t first = size_t(needed) + 1;
        double kth = 0.0;
        while (found >= size_t(wanted)) {
            const size_t placed = SortByDistance(memory.found.data(), memory.found.data() + found, first, memory.sorted,
                                                 memory.bucketStarts);
            answer.clear();
            bool settled = false;
            for (size_t i = 0; i < placed && !settled; ++i) {
                const Candidate& c = memory.sorted[i];
                if (mIds[size_t(c.index)] == excludedId)
                    continue;
                settled = int(answer.size()) >= wanted && !(wanted == count && TiedWith(c.key, kth));
                if (settled)
                    break;
                // The tree orders points at exactly the same distance by its own walk.
                if (!answer.empty() && c.key == answer.back().key)
                    return false;
                answer.push_back(c);
                if (int(answer.size()) == wanted)
                    kth = c.key;
            }
            if (settled || placed == found)
                break;
            first = 0;
        }
        if (found >= size_t(wanted)) {
            // Points tied with the k-th may lie just beyond a reach that the k-th nearly fills.
            complete = int(answer.size()) == wanted && (everything || wanted < count || kth * (1.0 + 1e-13) <= reach);
            if (complete && wanted == count) {
                memory.grid = mSerial;
                memory.count = count;
                memory.x = x;
                memory.y = y;
                memory.kth = kth;
            }
        }
        if (complete || everything)
            break;
        const double wider = std::max(reach * 2.0, InitialReach(x, y, needed));
        reach = wider > reach ? wider : HUGE_VAL;
    }
    const int idsAt = ids.size();
    const int distancesAt = squaredDistances.size();
    ids.resize(idsAt + int(answer.size()));
    squaredDistances.resize(distancesAt + int(answer.size()));
    int* idOut = ids.data() + idsAt;
    double* distanceOut = squaredDistances.data() + distancesAt;
    for (const Candidate& c : answer) {
        *idOut++ = mIds[size_t(c.index)];
        *distanceOut++ = c.key;
    }
    return true;
}
