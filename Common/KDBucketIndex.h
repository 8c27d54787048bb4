#pragma once
// The points of a built k-d tree laid out for bounded nearest descents: leaves of at most eight points
// whose coordinates lie side by side, under boxes fitted to the points they hold. Made once for a tree
// as built, then only read (by any number of threads); the tree drops it as soon as it changes.

#include <cstdint>
#include <memory>
#include <vector>

struct KDTreeNode;

class KDBucketIndex
{
public:
    static constexpr int kLeafPoints = 8;

    struct Cell
    {
        double xMin;
        double yMin;
        double xMax;
        double yMax;
        // A leaf's points fill slots first * kLeafPoints on, count of them; an inner cell's two halves
        // are the next cell and cell first.
        int first;
        // 0 for an inner cell.
        int count;
    };

    // Null for an empty tree, and for one with a coordinate that is not finite (its descents keep to
    // the nodes, which order such points by their own rules).
    static std::unique_ptr<const KDBucketIndex> Make(const KDTreeNode* root);

    // Never the same for two layouts made in one process, nor 0.
    std::uint64_t Serial() const { return mSerial; }
    // The root is cell 0.
    const Cell* Cells() const { return mCells.data(); }
    // Slot by slot: coordinates, id, 1 when the point's node has no children, and the node itself.
    // Slots past a leaf's count are padding.
    const double* Xs() const { return mXs.data(); }
    const double* Ys() const { return mYs.data(); }
    const int* Ids() const { return mIds.data(); }
    const std::uint8_t* LeafFlags() const { return mLeafFlags.data(); }
    const KDTreeNode* const* Nodes() const { return mNodes.data(); }
    // More than the cells any descent keeps pending at once (one per level and the root's).
    static constexpr int kMaxPending = 64;

private:
    struct Point
    {
        double x;
        double y;
        int id;
        std::uint8_t leaf;
        const KDTreeNode* node;
    };

    int Split(std::vector<Point>& points, int a, int b);

    std::uint64_t mSerial = 0;
    std::vector<Cell> mCells;
    std::vector<double> mXs;
    std::vector<double> mYs;
    std::vector<int> mIds;
    std::vector<std::uint8_t> mLeafFlags;
    std::vector<const KDTreeNode*> mNodes;
};
