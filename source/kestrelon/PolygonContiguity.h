#pragma once
// First-order contiguity of the polygons of a geography at one time. Candidate pairs are the pairs
// whose boxes touch, found in one sweep over the boxes; each pair is tested once, from one side,
// with the exact border test, on all cores. Every polygon's edges are prepared once for all its
// pairs. The result does not depend on the number of threads.

#include "ContiguityRows.h"
#include "ExactRingEdges.h"

#include <functional>
#include <vector>

class PolygonContiguity
{
public:
    // Adds a polygon under its record id, with the place at which its progress is reported.
    void Add(int id, int place, const QList<QPolygonF>& rings);
    // The record ids of the polygons added, ascending and each once: the places of the rows.
    std::vector<int> SortedIds() const;
    // Fills the symmetric first-order rows over the sorted ids. progress is called with each
    // polygon's place given to Add, in the order of adding, once the pairs it leads are tested; a
    // false answer stops with false.
    bool FirstOrder(bool queen, const std::function<bool(int place)>& progress, ContiguityRows& firstOrder) const;

private:
    // Pairs of indexes (lower first) whose boxes touch, in ascending order.
    std::vector<std::pair<int, int>> CandidatePairs() const;

    std::vector<int> mIds;
    std::vector<int> mPlaces;
    std::vector<ExactRingEdges> mEdges;
};
