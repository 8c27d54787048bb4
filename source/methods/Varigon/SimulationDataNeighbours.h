#pragma once
// The conditioning data of every destination of a simulation, found once for all the
// realizations that visit the destinations each in an order of its own: which data a destination
// takes depends on places alone, never on the order. Destinations are searched on the pool in
// pieces of consecutive indices, whose lists are then joined in one array on huge pages, since the
// nodes of a path read them at random: a million destinations of 16 data hold about 73 MB.

#include "HugePageAllocator.h"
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

    // Ask for the cache lines Find reads for the destination, in two steps made some time apart:
    // where its list starts, then (reading that) the list.
    void PrefetchStart(int destination) const;
    void PrefetchList(int destination) const;

    // About what the lists of this many destinations take, for deciding whether to keep them; the
    // most a qint64 holds for a weight-set search, whose rows may be of any length.
    static qint64 ExpectedBytes(int destinations, const SearchSettings& search);

private:
    static constexpr int PieceSize = 4096;
    // Where each destination's list starts in mData, one more entry than destinations.
    std::vector<qint64, HugePageAllocator<qint64>> mStart;
    std::vector<int, HugePageAllocator<int>> mData;
    std::vector<char> mFound;
};
