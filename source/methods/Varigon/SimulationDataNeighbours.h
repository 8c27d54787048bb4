#pragma once
// The conditioning data of every destination of a simulation, found once for all the
// realizations that visit the destinations each in an order of its own: which data a destination
// takes depends on places alone, never on the order. Destinations are searched on the pool in
// pieces of consecutive indices, and each piece keeps its lists in one buffer, so a million
// destinations of 16 data hold about 68 MB.

#include "KrigingSettings.h"
#include "SearchSettings.h"

#include <QVector>

#include <functional>
#include <vector>

class SimulationDataNeighbours
{
public:
    // Searches every destination for which `takes` holds, as a node of a path would. Throws
    // std::logic_error with the search's own text when a search met an internal condition.
    SimulationDataNeighbours(const KrigingSettings& kSettings, const SearchSettings& search,
                             const std::function<bool(int)>& takes);

    // Whether the destination found enough data; its data, in the order the search accepted
    // them, replace what `data` held either way. False for a destination that was not searched.
    bool Find(int destination, QVector<int>& data) const;

    // About what the lists of this many destinations take, for deciding whether to keep them; the
    // most a qint64 holds for a weight-set search, whose rows may be of any length.
    static qint64 ExpectedBytes(int destinations, const SearchSettings& search);

private:
    static constexpr int PieceSize = 4096;
    struct Piece
    {
        // Where each destination's list starts in data, one more entry than destinations.
        std::vector<int> start;
        std::vector<int> data;
        std::vector<char> found;
    };
    std::vector<Piece> mPieces;
};
