#pragma once
// One entry of a nearest-search queue: whether it is an inner entry still to be opened or a leaf
// record, and its squared distance from the search target.

#include "kestrelon_export.h"

struct KESTRELON_EXPORT queryNode
{
    enum queryItemTag { InnerEntry = 0, LeafRecord = 1 };

    queryNode(double distance, queryItemTag tag) : mTag(tag), mDistance(distance) {}

    // Nearer first; at equal distance an inner entry before a record.
    bool operator<(const queryNode& other) const
    {
        return mDistance < other.mDistance
               || (mDistance == other.mDistance && mTag == InnerEntry && other.mTag == LeafRecord);
    }
    bool operator>(const queryNode& other) const { return mDistance > other.mDistance; }
    bool operator==(const queryNode& other) const { return mDistance == other.mDistance; }
    bool operator!=(const queryNode& other) const { return mDistance != other.mDistance; }

    queryItemTag mTag;
    double mDistance;
};
