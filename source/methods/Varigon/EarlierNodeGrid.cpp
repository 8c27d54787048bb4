#include "EarlierNodeGrid.h"

#include <cfloat>
#include <cstring>

EarlierNodeGrid::EarlierNodeGrid(const std::vector<Entry>& nodes)
{
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    int count = 0;
    for (const Entry& node : nodes) {
        const QPointF& p = node.at;
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            continue;
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
        ++count;
    }
    if (count == 0)
        return;
    const double width = right - left;
    const double height = top - bottom;
    // About two nodes a cell; a line of nodes gets a row of cells, one place a single cell.
    // Places too far apart for their spread to be a number share one cell.
    double cell = std::max(std::sqrt(2.0 * width * height / count), 2.0 * std::max(width, height) / count);
    const bool spread = std::isfinite(width) && std::isfinite(height) && std::isfinite(cell) && cell > 0.0;
    mLeft = left;
    mBottom = bottom;
    mCell = spread ? cell : 1.0;
    mColumns = spread ? int(std::min(std::floor(width / cell) + 1.0, double(count) + 1.0)) : 1;
    mRows = spread ? int(std::min(std::floor(height / cell) + 1.0, double(count) + 1.0)) : 1;
    const size_t cells = size_t(mColumns) * size_t(mRows);
    // Counted first, then placed in rank order, so that each cell's nodes stay in rank order.
    std::vector<int> cellOf(nodes.size(), -1);
    mCellStart.assign(cells + 1, 0);
    for (size_t rank = 0; rank < nodes.size(); ++rank) {
        const QPointF& p = nodes[rank].at;
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            continue;
        cellOf[rank] = RowOf(p.y()) * mColumns + ColumnOf(p.x());
        ++mCellStart[size_t(cellOf[rank]) + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        mCellStart[c + 1] += mCellStart[c];
    std::vector<int> next(mCellStart.begin(), mCellStart.end() - 1);
    mNodes.resize(size_t(count));
    bool placesAreAt = true;
    for (size_t rank = 0; rank < nodes.size(); ++rank)
        if (cellOf[rank] >= 0) {
            const Entry& node = nodes[rank];
            const size_t at = size_t(next[size_t(cellOf[rank])]++);
            mNodes[at] = { node.at.x(), node.at.y(), int(rank), node.destination };
            placesAreAt = placesAreAt && std::memcmp(&node.at, &node.place, sizeof(QPointF)) == 0;
        }
    if (placesAreAt)
        return;
    mPlaces.resize(size_t(count));
    std::copy(mCellStart.begin(), mCellStart.end() - 1, next.begin());
    for (size_t rank = 0; rank < nodes.size(); ++rank)
        if (cellOf[rank] >= 0)
            mPlaces[size_t(next[size_t(cellOf[rank])]++)] = nodes[rank].place;
}

template <typename Take>
inline __attribute__((always_inline)) void EarlierNodeGrid::ScanRow(int row, int c0, int c1, int below, Take take) const
{
    const size_t cells = size_t(row) * size_t(mColumns);
    const Node* const end = mNodes.data() + mCellStart[cells + size_t(c1) + 1];
    for (const Node* n = mNodes.data() + mCellStart[cells + size_t(c0)]; n != end; ++n)
        if (n->rank < below)
            take(*n);
}

double EarlierNodeGrid::UnvisitedSquaredDistance(const QPointF& from, int c0, int c1, int r0, int r1) const
{
    double gap = HUGE_VAL;
    if (c0 > 0)
        gap = std::min(gap, std::max(0.0, from.x() - (mLeft + c0 * mCell)));
    if (c1 < mColumns - 1)
        gap = std::min(gap, std::max(0.0, mLeft + (c1 + 1) * mCell - from.x()));
    if (r0 > 0)
        gap = std::min(gap, std::max(0.0, from.y() - (mBottom + r0 * mCell)));
    if (r1 < mRows - 1)
        gap = std::min(gap, std::max(0.0, mBottom + (r1 + 1) * mCell - from.y()));
    if (gap == HUGE_VAL)
        return -1.0;
    return ReducedSquaredGap(from, gap);
}

double EarlierNodeGrid::ReducedSquaredGap(const QPointF& from, double gap) const
{
    const double scale = std::abs(from.x()) + std::abs(from.y()) + std::abs(mLeft) + std::abs(mBottom)
                         + (mColumns + mRows + 2.0) * mCell;
    gap = std::max(0.0, gap - 16.0 * DBL_EPSILON * scale);
    return gap * gap * (1.0 - 1e-12);
}

namespace {
// Searches that reach this many cells from their own, in both directions, without an end are
// left to VisitNearest.
constexpr int OffsetReach = 8;
// The square of cells a search reads first, this many cells about its own each way: about the
// disc that holds the nodes it keeps when a grid's cells hold one or two earlier nodes each.
constexpr int FirstReach = 2;
} // namespace

void EarlierNodeGrid::Nearest(const QPointF& from, int below, double limit, int count,
                              std::vector<Candidate>& nearest) const
{
    nearest.clear();
    if (mNodes.empty() || below <= 0 || count <= 0 || !(limit >= 0.0) || !std::isfinite(from.x())
        || !std::isfinite(from.y()))
        return;
    struct Kept
    {
        double squaredDistance;
        int rank;
        int node;
    };
    // The best met so far, nearest first, equal distances by rank: a total order, so the best
    // `count` do not depend on the order the cells are read in.
    thread_local std::vector<Kept> keptBuffer;
    keptBuffer.resize(size_t(count));
    Kept* const kept = keptBuffer.data();
    int held = 0;
    double worst = HUGE_VAL;
    int worstRank = 0;
    const int cx = ColumnOf(from.x());
    const int cy = RowOf(from.y());
    const Node* const nodes = mNodes.data();
    const auto consider = [&](const Node& n) {
        const double dx = from.x() - n.x;
        const double dy = from.y() - n.y;
        const double d = dx * dx + dy * dy;
        if (!(d <= limit) || d > worst || (d == worst && n.rank > worstRank))
            return;
        int at = held < count ? held++ : count - 1;
        for (;
             at > 0
             && (kept[at - 1].squaredDistance > d || (kept[at - 1].squaredDistance == d && kept[at - 1].rank > n.rank));
             --at)
            kept[at] = kept[at - 1];
        kept[at] = { d, n.rank, int(&n - nodes) };
        if (held == count) {
            worst = kept[count - 1].squaredDistance;
            worstRank = kept[count - 1].rank;
        }
    };
    // Columns c0 .. c1 of the row, those inside the grid.
    const auto run = [&](int row, int c0, int c1) {
        c0 = std::max(c0, 0);
        c1 = std::min(c1, mColumns - 1);
        if (row >= 0 && row < mRows && c0 <= c1)
            ScanRow(row, c0, c1, below, consider);
    };
    const auto done = [&](double reach) { return reach > limit || (held == count && worst < reach); };
    // The square within FirstReach of from's cell row by row, then a ring of cells more at a
    // time; once the cells within `reach` are read, every cell left lies `reach` widths away.
    bool finished = false;
    int reach = FirstReach;
    for (int row = cy - reach; row <= cy + reach; ++row)
        run(row, cx - reach, cx + reach);
    for (;;) {
        if (done(ReducedSquaredGap(from, reach * mCell))) {
            finished = true;
            break;
        }
        if (reach == OffsetReach)
            break;
        ++reach;
        run(cy - reach, cx - reach, cx + reach);
        run(cy + reach, cx - reach, cx + reach);
        for (int row = std::max(cy - reach + 1, 0); row <= std::min(cy + reach - 1, mRows - 1); ++row) {
            run(row, cx - reach, cx - reach);
            run(row, cx + reach, cx + reach);
        }
    }
    const bool everyCell = cx - OffsetReach <= 0 && cx + OffsetReach >= mColumns - 1 && cy - OffsetReach <= 0
                           && cy + OffsetReach >= mRows - 1;
    if (!finished && !everyCell) {
        VisitNearest(from, below, limit, [&](const Candidate& c) {
            nearest.push_back(c);
            return int(nearest.size()) >= count;
        });
        return;
    }
    for (int i = 0; i < held; ++i) {
        const Kept& k = kept[i];
        const Node& n = nodes[size_t(k.node)];
        nearest.push_back({ k.squaredDistance, k.rank, n.destination, QPointF(n.x, n.y), PlaceOf(size_t(k.node)) });
    }
}

namespace {
// Asks for every cache line of begin .. end-1.
template <typename T>
void PrefetchRange(const T* begin, const T* end)
{
    constexpr size_t Line = 64;
    const char* first = reinterpret_cast<const char*>(begin);
    const char* last = reinterpret_cast<const char*>(end);
    for (const char* p = first; p < last; p += Line)
        __builtin_prefetch(p);
    if (last > first)
        __builtin_prefetch(last - 1);
}
} // namespace

void EarlierNodeGrid::PrefetchAround(const QPointF& from, bool nodes) const
{
    if (mNodes.empty() || !std::isfinite(from.x()) || !std::isfinite(from.y()))
        return;
    const int cx = ColumnOf(from.x());
    const int cy = RowOf(from.y());
    const int c0 = std::max(cx - PrefetchReach, 0);
    const int c1 = std::min(cx + PrefetchReach, mColumns - 1);
    // A cell's nodes follow those of the cell to its left, so each row's are one run.
    for (int row = std::max(cy - PrefetchReach, 0); row <= std::min(cy + PrefetchReach, mRows - 1); ++row) {
        const size_t first = size_t(row) * size_t(mColumns) + size_t(c0);
        const size_t last = first + size_t(c1 - c0) + 1;
        if (!nodes) {
            PrefetchRange(&mCellStart[first], &mCellStart[last] + 1);
            continue;
        }
        PrefetchRange(mNodes.data() + mCellStart[first], mNodes.data() + mCellStart[last]);
        if (!mPlaces.empty())
            PrefetchRange(mPlaces.data() + mCellStart[first], mPlaces.data() + mCellStart[last]);
    }
}
