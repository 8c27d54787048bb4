#pragma once
// The numbers 0 .. n - 1 in sets that are joined pair by pair; each set is named by one member.

#include <cstddef>
#include <vector>

class DisjointSets
{
public:
    explicit DisjointSets(std::size_t n) : mOwner(n)
    {
        for (std::size_t i = 0; i < n; ++i)
            mOwner[i] = static_cast<int>(i);
    }

    // The name of i's set.
    int Find(int i)
    {
        while (mOwner[std::size_t(i)] != i)
            i = mOwner[std::size_t(i)] = mOwner[std::size_t(mOwner[std::size_t(i)])];
        return i;
    }

    // Puts i's set into the set of into, which keeps its name.
    void Join(int i, int into) { mOwner[std::size_t(Find(i))] = Find(into); }

private:
    std::vector<int> mOwner;
};
