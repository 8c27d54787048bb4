/*
 * Maps ids to indexes, with -1 for an unknown id. While ids arrive as 0, 1, 2 and so on, each
 * equal to its index, a count alone stands for the map; the first pair that breaks the pattern
 * moves everything into a hash.
 */
#include "ObjectIndexById.h"

#include <algorithm>

int ObjectIndexById::Value(int id) const
{
    if (mIdentity)
        return id >= 0 && id < mIdentityCount ? id : -1;
    return mHash.value(id, -1);
}

void ObjectIndexById::Insert(int id, int index)
{
    if (mIdentity) {
        if (id == index && id == mIdentityCount) {
            ++mIdentityCount;
            return;
        }
        // Repeating a pair already covered changes nothing, so the compact form can stay.
        if (id == index && id >= 0 && id < mIdentityCount)
            return;
        LeaveIdentity();
    }
    mHash.insert(id, index);
}

void ObjectIndexById::LeaveIdentity()
{
    // With 0 and 1 held, inserting 5 with index 9 first copies two pairs here; Insert then adds
    // the third.
    mHash.reserve(std::max(mReserved, mIdentityCount + 1));
    for (int id = 0; id < mIdentityCount; ++id)
        mHash.insert(id, id);
    mIdentity = false;
    mIdentityCount = 0;
}

void ObjectIndexById::Clear()
{
    mIdentity = true;
    mIdentityCount = 0;
    mReserved = 0;
    mHash = QHash<int, int>();
}
