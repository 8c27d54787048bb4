#pragma once
// Contiguity of the cells of a grid of unit squares (cell id = row * columns + column) worked out
// from the grid itself, and breadth-first layers of a contiguity map.

#include "GeographyNeighbors.h"

#include <deque>
#include <map>
#include <set>

// Queen or rook contiguity of the cells of a rows x columns grid of unit squares, holes left out.
inline GeographyNeighbors::RingMap GridContiguity(int rows, int columns, bool queen, const std::set<int>& holes)
{
    GeographyNeighbors::RingMap first;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int id = r * columns + c;
            if (holes.count(id))
                continue;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if ((dr == 0 && dc == 0) || (!queen && dr != 0 && dc != 0) || rr < 0 || cc < 0 || rr >= rows
                        || cc >= columns || holes.count(rr * columns + cc))
                        continue;
                    first[id].insert(rr * columns + cc);
                }
            }
        }
    }
    return first;
}

// Breadth-first layers: the cells whose shortest contiguity path from the start has `order` steps.
inline std::set<int> Layer(const GeographyNeighbors::RingMap& first, int start, int order)
{
    std::map<int, int> steps { { start, 0 } };
    std::deque<int> queue { start };
    while (!queue.empty()) {
        const int cell = queue.front();
        queue.pop_front();
        auto it = first.find(cell);
        if (it == first.end())
            continue;
        for (int next : it->second) {
            if (steps.emplace(next, steps[cell] + 1).second)
                queue.push_back(next);
        }
    }
    std::set<int> layer;
    for (const auto& s : steps) {
        if (s.second == order)
            layer.insert(s.first);
    }
    return layer;
}
