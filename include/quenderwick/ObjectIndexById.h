#pragma once
// A vector geography's map from object chain id to object index. A geography built or imported
// numbers its chains 0, 1, 2, ... in the order of its objects, so that each id is its own index: the
// map then holds nothing but that count, where a hash would take about 40 bytes an object. The
// first entry that breaks the pattern moves every entry into a hash, which keeps the map from then on.

#include "quenderwick_export.h"

#include <QHash>

class QUENDERWICK_EXPORT ObjectIndexById
{
public:
    // The index of the id; -1 when the map holds none.
    int Value(int id) const;
    bool Contains(int id) const { return mIdentity ? id >= 0 && id < mIdentityCount : mHash.contains(id); }
    // Enters the index under the id, in place of one it had.
    void Insert(int id, int index);
    int Size() const { return mIdentity ? mIdentityCount : mHash.size(); }
    void Clear();
    // Makes room for count entries, should they come to need a hash.
    void Reserve(int count) { mReserved = count; }

    // Calls visit(id, index) for every entry: in ascending id order while every id is its own index.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        if (mIdentity) {
            for (int id = 0; id < mIdentityCount; ++id)
                visit(id, id);
            return;
        }
        for (auto it = mHash.constBegin(); it != mHash.constEnd(); ++it)
            visit(it.key(), it.value());
    }

private:
    // Moves the entries so far into the hash.
    void LeaveIdentity();

    bool mIdentity = true;
    // While mIdentity: the map holds id -> id for 0 <= id < this count.
    int mIdentityCount = 0;
    int mReserved = 0;
    QHash<int, int> mHash;
};
