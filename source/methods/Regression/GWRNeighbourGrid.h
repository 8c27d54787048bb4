#pragma once
// The nearest-neighbour queries of geographically weighted regression answered from a uniform grid
// of buckets over the points of the source geography's point tree, built once per tree. A query
// scans the buckets within a reach (the last query's k-th distance on the same thread plus the
// step between the two locations, since locations come in Z order), sorts what lies within it by
// distance in buckets of squared distance and takes the k nearest as the tree gives them. Where
// two of those lie at exactly the same distance, their order is the tree's to give, and the grid
// leaves the query to it.

#include <QPointF>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

class NeighbourGrid
{
public:
    // The tree's points, which must be expectedCount finite points with distinct ids from 0 up to a
    // few times their number; null otherwise (the tree alone then answers).
    static std::unique_ptr<NeighbourGrid> FromTree(int treeHandle, int expectedCount);
    // The same for points given directly; null on the same conditions or lists of unequal length.
    static std::unique_ptr<NeighbourGrid> FromPoints(const QVector<QPointF>& points, const QVector<int>& ids);

    int Count() const { return int(mIds.size()); }

    // A point met by a query: its squared distance and its place in the buckets.
    struct Candidate
    {
        double key;
        int index;
    };

    // The count nearest points to the location leaving out excludedId (-1 for none), nearest first,
    // extended by those tied with the count-th within the tree's relative margin of 1e-14, appended
    // with their squared distances. False, with nothing appended, for a count below 1, a location
    // that is not finite, or two answered points at exactly the same distance.
    bool Nearest(const QPointF& location, int count, int excludedId, QVector<int>& ids,
                 QVector<double>& squaredDistances) const;

private:
    NeighbourGrid() = default;
    bool Build(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<int>& ids);
    int Column(double x) const;
    int Row(double y) const;
    // A squared distance within which at least needed points lie, from the smallest block of
    // buckets around the location that holds them.
    double InitialReach(double x, double y, int needed) const;
    // Every point with a squared distance to (x, y) of at most reach, at the start of found (which
    // only grows); their number.
    size_t Collect(double x, double y, double reach, std::vector<Candidate>& found) const;
    bool Contains(int id) const { return id >= 0 && id < int(mPresent.size()) && mPresent[size_t(id)]; }

    // The points' rectangle, cut into mColumns × mRows square buckets of side mCell.
    double mLeft = 0.0, mBottom = 0.0, mRight = 0.0, mTop = 0.0, mCell = 1.0;
    int mColumns = 1, mRows = 1;
    // The size of the coordinates, for the rounding margins of the bucket bounds.
    double mScale = 0.0;
    // The points bucket by bucket, row by row: bucket b holds mStart[b] up to mStart[b + 1].
    std::vector<int> mStart;
    std::vector<double> mX;
    std::vector<double> mY;
    std::vector<int> mIds;
    std::vector<char> mPresent;
    // Tells one grid from another in a thread's memory of its last query.
    std::uint64_t mSerial = 0;
};
