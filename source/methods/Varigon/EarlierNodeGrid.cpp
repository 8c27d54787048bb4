#include "EarlierNodeGrid.h"

#include <cfloat>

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
    mOffered.resize(size_t(count));
    for (size_t rank = 0; rank < nodes.size(); ++rank)
        if (cellOf[rank] >= 0) {
            const Entry& node = nodes[rank];
            const size_t at = size_t(next[size_t(cellOf[rank])]++);
            mNodes[at] = { node.at.x(), node.at.y(), int(rank) };
            mOffered[at] = { node.destination, node.place };
        }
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
    const double scale = std::abs(from.x()) + std::abs(from.y()) + std::abs(mLeft) + std::abs(mBottom) +
        (mColumns + mRows + 2.0) * mCell;
    gap = std::max(0.0, gap - 16.0 * DBL_EPSILON * scale);
    return gap * gap * (1.0 - 1e-12);
}

namespace
{
// Cells within this many of a search's own cell, in both directions, are met in order of gap.
constexpr int OffsetReach = 8;

// A cell's place beside the search's own cell, and the least squared distance in cell widths
// between places in the two, wherever in its cell the search starts.
struct CellOffset
{
    int columns;
    int rows;
    int squaredGap;
};

const std::vector<CellOffset>& OffsetsByGap()
{
    static const std::vector<CellOffset> offsets = [] {
        std::vector<CellOffset> all;
        for (int rows = -OffsetReach; rows <= OffsetReach; ++rows)
            for (int columns = -OffsetReach; columns <= OffsetReach; ++columns) {
                const int x = std::max(std::abs(columns) - 1, 0);
                const int y = std::max(std::abs(rows) - 1, 0);
                all.push_back({ columns, rows, x * x + y * y });
            }
        std::stable_sort(all.begin(), all.end(),
                         [](const CellOffset& a, const CellOffset& b) { return a.squaredGap < b.squaredGap; });
        return all;
    }();
    return offsets;
}
} // namespace

void EarlierNodeGrid::Nearest(const QPointF& from, int below, double limit, int count,
                              std::vector<Candidate>& nearest) const
{
    nearest.clear();
    if (mNodes.empty() || below <= 0 || count <= 0 || !(limit >= 0.0) || !std::isfinite(from.x()) ||
        !std::isfinite(from.y()))
        return;
    struct Kept
    {
        double squaredDistance;
        int rank;
        int node;
    };
    // The best met so far, nearest first, equal distances by rank.
    thread_local std::vector<Kept> kept;
    kept.resize(size_t(count));
    int held = 0;
    double worst = HUGE_VAL;
    int worstRank = 0;
    const int cx = ColumnOf(from.x());
    const int cy = RowOf(from.y());
    const Node* const nodes = mNodes.data();
    const auto scan = [&](int cell) {
        const Node* end = nodes + mCellStart[size_t(cell) + 1];
        for (const Node* n = nodes + mCellStart[size_t(cell)]; n != end && n->rank < below; ++n) {
            const double dx = from.x() - n->x;
            const double dy = from.y() - n->y;
            const double d = dx * dx + dy * dy;
            if (!(d <= limit) || d > worst || (d == worst && n->rank > worstRank))
                continue;
            int at = held < count ? held++ : count - 1;
            for (; at > 0 && (kept[size_t(at - 1)].squaredDistance > d ||
                              (kept[size_t(at - 1)].squaredDistance == d && kept[size_t(at - 1)].rank > n->rank));
                 --at)
                kept[size_t(at)] = kept[size_t(at - 1)];
            kept[size_t(at)] = { d, n->rank, int(n - nodes) };
            if (held == count) {
                worst = kept[size_t(count - 1)].squaredDistance;
                worstRank = kept[size_t(count - 1)].rank;
            }
        }
    };
    const auto done = [&](double reach) { return reach > limit || (held == count && worst < reach); };
    bool finished = false;
    int gapMet = -1;
    for (const CellOffset& o : OffsetsByGap()) {
        if (o.squaredGap != gapMet) {
            gapMet = o.squaredGap;
            if (done(ReducedSquaredGap(from, std::sqrt(double(gapMet)) * mCell))) {
                finished = true;
                break;
            }
        }
        const int column = cx + o.columns;
        const int row = cy + o.rows;
        if (column >= 0 && column < mColumns && row >= 0 && row < mRows)
            scan(row * mColumns + column);
    }
    // Past the offsets, every cell left lies at least OffsetReach widths away, if any is left.
    const bool everyCell = cx - OffsetReach <= 0 && cx + OffsetReach >= mColumns - 1 && cy - OffsetReach <= 0 &&
        cy + OffsetReach >= mRows - 1;
    if (!finished && !everyCell && !done(ReducedSquaredGap(from, OffsetReach * mCell))) {
        VisitNearest(from, below, limit, [&](const Candidate& c) {
            nearest.push_back(c);
            return int(nearest.size()) >= count;
        });
        return;
    }
    for (int i = 0; i < held; ++i) {
        const Kept& k = kept[size_t(i)];
        const Node& n = nodes[size_t(k.node)];
        const Offered& o = mOffered[size_t(k.node)];
        nearest.push_back({ k.squaredDistance, k.rank, o.destination, QPointF(n.x, n.y), o.place });
    }
}

namespace
{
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
        PrefetchRange(mOffered.data() + mCellStart[first], mOffered.data() + mCellStart[last]);
    }
}
