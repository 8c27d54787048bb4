#pragma once
// Contiguity of one order over a fixed list of polygons, held as one row of places per polygon in
// two flat arrays, so that a whole geography's neighbours cost two allocations instead of a node
// per neighbour. A place is a polygon's position in the list; rows hold places ascending.

#include <QMap>
#include <QVector>

#include <cstddef>
#include <utility>
#include <vector>

class ContiguityRows
{
public:
    ContiguityRows() = default;
    // Rows from the given starts (one per place and one past the end) and members, as they stand.
    ContiguityRows(std::vector<std::size_t> starts, std::vector<int> members);
    // Symmetric rows over the places: each link puts each of its places in the other's row once.
    static ContiguityRows FromLinks(int places, const std::vector<std::pair<int, int>>& links);

    int Places() const { return int(mStarts.size()) - 1; }
    const int* begin(int place) const { return mMembers.data() + mStarts[std::size_t(place)]; }
    const int* end(int place) const { return mMembers.data() + mStarts[std::size_t(place) + 1]; }
    std::size_t Size(int place) const { return mStarts[std::size_t(place) + 1] - mStarts[std::size_t(place)]; }

    // The orders 2..rings that follow from these first-order rows: order o holds what order o - 1's
    // members touch, less the polygon itself and its lower orders. The rows' places must be places.
    std::vector<ContiguityRows> HigherOrders(int rings) const;

    // Appends, for each place whose orders are not all empty, its members of each order in turn,
    // as the ids of their places, to the list of its id; lists already present keep their start.
    // The ids must ascend with the places.
    static void AppendTo(const std::vector<int>& ids, const std::vector<const ContiguityRows*>& orders,
                         QMap<int, QVector<int>>& neighbors);

private:
    std::vector<std::size_t> mStarts { 0 };
    std::vector<int> mMembers;
};
