#pragma once
// The first nodes of a visiting order in a grid of square cells, answering which of them, below
// a given rank, lie nearest a place: nearest first, equal distances by rank. Each cell keeps its
// nodes in rank order, so a query reads only the part of a cell visited before its own rank. A
// grid holds about two nodes a cell; built once, it is read by many threads at once.

#include "HugePageAllocator.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <vector>

class EarlierNodeGrid
{
public:
    // One node of the order: its place in the search's space (not finite: the node takes no
    // part), its own place and its destination, which come back with it.
    struct Entry
    {
        QPointF at;
        QPointF place;
        int destination;
    };
    struct Candidate
    {
        double squaredDistance;
        int rank;
        int destination;
        QPointF at;
        QPointF place;
    };

    // nodes: by rank, from rank 0.
    explicit EarlierNodeGrid(const std::vector<Entry>& nodes);

    // Offers the nodes of rank below `below` within squared distance `limit` of `from` to `visit`
    // (a callable taking a Candidate and answering true to stop), nearest first, equal distances
    // in rank order.
    template <typename Visit>
    void VisitNearest(const QPointF& from, int below, double limit, Visit visit) const;

    // The `count` nodes VisitNearest offers first, in its order, into `nearest`. The cells about
    // the cell of `from` are read row by row, each row's as one run of nodes, first a square about
    // the disc the nodes lie in, then a ring of cells more at a time, until no cell left can hold a
    // nearer node than the count-th best kept so far; a search that would reach far beyond
    // `from`'s cell is left to VisitNearest.
    void Nearest(const QPointF& from, int below, double limit, int count, std::vector<Candidate>& nearest) const;

    // Ask for the cache lines that a search from `from` reads first, in two steps made some time
    // apart, so that the second finds what it reads at hand: the starts of the cells within
    // PrefetchReach of from's own, then (reading those) their nodes and what comes back with them.
    void PrefetchCells(const QPointF& from) const { PrefetchAround(from, false); }
    void PrefetchNodes(const QPointF& from) const { PrefetchAround(from, true); }

private:
    // Most searches end within this many rings of cells.
    static constexpr int PrefetchReach = 3;
    // The cells' starts, or their nodes, within PrefetchReach of the cell of `from`.
    void PrefetchAround(const QPointF& from, bool nodes) const;
    int ColumnOf(double x) const { return Clamped((x - mLeft) / mCell, mColumns); }
    int RowOf(double y) const { return Clamped((y - mBottom) / mCell, mRows); }
    static int Clamped(double index, int count) { return index >= 0.0 ? int(std::min(index, double(count - 1))) : 0; }
    // The squared distance from `from` to the nearest cell outside columns c0..c1 and rows
    // r0..r1, made a little smaller than it is, so that rounding in placing nodes and in their
    // distances cannot hide a nearer node; negative when no cell lies outside.
    double UnvisitedSquaredDistance(const QPointF& from, int c0, int c1, int r0, int r1) const;
    // A gap between `from` and a cell, squared and made smaller as UnvisitedSquaredDistance makes
    // its own.
    double ReducedSquaredGap(const QPointF& from, double gap) const;

    double mLeft = 0.0;
    double mBottom = 0.0;
    double mCell = 1.0;
    int mColumns = 0;
    int mRows = 0;
    // Where each cell's nodes start in mNodes, one more entry than cells.
    std::vector<int, HugePageAllocator<int>> mCellStart;
    // What a search reads of every node it meets; the destination fills what would be padding.
    struct Node
    {
        double x;
        double y;
        int rank;
        int destination;
    };
    // The place that comes back with a node is read from mPlaces, in mNodes' order, only where
    // some node's place differs from its place in the search's space: an unrotated search reads
    // no more than the nodes.
    QPointF PlaceOf(size_t node) const
    {
        return mPlaces.empty() ? QPointF(mNodes[node].x, mNodes[node].y) : mPlaces[node];
    }
    // The cells of row `row` from column c0 to c1 scanned as one run, their nodes lying one after
    // another; `take` is called with every node of rank below `below`.
    template <typename Take>
    void ScanRow(int row, int c0, int c1, int below, Take take) const;
    std::vector<Node, HugePageAllocator<Node>> mNodes;
    std::vector<QPointF, HugePageAllocator<QPointF>> mPlaces;
};

template <typename Visit>
void EarlierNodeGrid::VisitNearest(const QPointF& from, int below, double limit, Visit visit) const
{
    if (mNodes.empty() || below <= 0 || !(limit >= 0.0) || !std::isfinite(from.x()) || !std::isfinite(from.y()))
        return;
    // Met but not yet offered: a node comes out once no unvisited cell can hold a nearer one.
    // Kept small for sorting, with the node's place in mNodes.
    struct Pending
    {
        double squaredDistance;
        int rank;
        int node;
    };
    thread_local std::vector<Pending> pending;
    pending.clear();
    const auto before = [](const Pending& a, const Pending& b) {
        return a.squaredDistance < b.squaredDistance || (a.squaredDistance == b.squaredDistance && a.rank < b.rank);
    };
    const auto scan = [&](int column, int row) {
        const int cell = row * mColumns + column;
        const Node* end = mNodes.data() + mCellStart[size_t(cell) + 1];
        for (const Node* n = mNodes.data() + mCellStart[size_t(cell)]; n != end && n->rank < below; ++n) {
            const double dx = from.x() - n->x;
            const double dy = from.y() - n->y;
            const double d = dx * dx + dy * dy;
            if (d <= limit)
                pending.push_back({ d, n->rank, int(n - mNodes.data()) });
        }
    };
    const int cx = ColumnOf(from.x());
    const int cy = RowOf(from.y());
    for (int ring = 0;; ++ring) {
        const int c0 = std::max(cx - ring, 0), c1 = std::min(cx + ring, mColumns - 1);
        const int r0 = std::max(cy - ring, 0), r1 = std::min(cy + ring, mRows - 1);
        if (cy - ring >= 0)
            for (int c = c0; c <= c1; ++c)
                scan(c, cy - ring);
        if (ring > 0 && cy + ring < mRows)
            for (int c = c0; c <= c1; ++c)
                scan(c, cy + ring);
        for (int r = std::max(cy - ring + 1, 0); r <= std::min(cy + ring - 1, mRows - 1); ++r) {
            if (cx - ring >= 0)
                scan(cx - ring, r);
            if (ring > 0 && cx + ring < mColumns)
                scan(cx + ring, r);
        }
        const double reach = UnvisitedSquaredDistance(from, c0, c1, r0, r1);
        const bool last = reach < 0.0 || reach > limit;
        auto ready = pending.end();
        if (!last)
            ready = std::partition(pending.begin(), pending.end(),
                                   [reach](const Pending& c) { return c.squaredDistance < reach; });
        if (ready != pending.begin()) {
            std::sort(pending.begin(), ready, before);
            for (auto it = pending.begin(); it != ready; ++it) {
                const Node& n = mNodes[size_t(it->node)];
                if (visit(Candidate { it->squaredDistance, it->rank, n.destination, QPointF(n.x, n.y),
                                      PlaceOf(size_t(it->node)) }))
                    return;
            }
            pending.erase(pending.begin(), ready);
        }
        if (last)
            return;
    }
}
