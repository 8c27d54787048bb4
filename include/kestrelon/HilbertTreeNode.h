#pragma once
// A node of the spatial tree: up to 200 entries in ascending key order. A leaf node holds, per record,
// its id with the box and key of its stored part, so that the tree decides from the box and checks a
// record out only when its object must answer; an inner node holds the inner records of its children.

#include "kestrelon_export.h"

#include "RectInT.h"

#include <QtGlobal>

class HilbertTree;
class HilbertTreeRecord;

class KESTRELON_EXPORT HilbertTreeNode
{
public:
    static constexpr int kMaxEntries = 200;
    static constexpr int kMinEntries = 100;
    // A node keeps the box of each run of this many entries, so that box queries pass over runs
    // apart from the query instead of testing every entry.
    static constexpr int kGroupSize = 16;
    static constexpr int kGroups = (kMaxEntries + kGroupSize - 1) / kGroupSize;

    // What a leaf entry knows of its record's object without loading it.
    enum ObjectKind : qint32
    {
        OtherObject = 0,
        // A point whose box is its location: distances come from the box.
        PointObject = 1
    };

    // The fixed part of a record as the leaves keep it: 72 bytes.
    struct LeafEntry
    {
        RectInT box;
        quint64 key;
        qint32 id;
        qint32 kind;
    };

    union Entry
    {
        Entry() : record(nullptr) {}
        HilbertTreeRecord* record;
        LeafEntry leaf;
    };

    HilbertTreeNode(HilbertTree* tree, bool leaf);

    int Count() const { return mCount; }
    bool IsLeaf() const { return mLeaf; }

    // The inner record of an inner node's entry (a leaf keeps no records: "Illegal operation on leaf record").
    HilbertTreeRecord* InnerRecord(int i) const { return mLeaf ? NoInnerRecord() : mEntries[i].record; }
    HilbertTreeNode* EntryChild(int i) const;
    qint32 EntryId(int i) const;
    // The key and box of an entry, from the node itself.
    quint64 EntryKey(int i) const;
    RectInT EntryBounds(int i) const;
    const LeafEntry& Leaf(int i) const { return mEntries[i].leaf; }
    void SetRecordId(int i, qint32 id);
    void SetLeafEntry(int i, const LeafEntry& entry);

    // A box holding the entries kGroupSize * g onwards (not always the smallest one).
    const RectInT& GroupBounds(int g) const { return mGroups[g]; }
    // Measures the run boxes again from the run of entry `from` on; every change to a node's entries
    // (or to the boxes of an inner node's records) ends with it, from the first entry changed (or
    // with RegroupSpan or RegroupAfterRemoval).
    void Regroup(int from = 0);
    // The same for the runs of entries first..last only, whose boxes changed in place.
    void RegroupSpan(int first, int last);
    // After the entry at position was taken out and the rest moved down: each later run widens by the
    // one entry that moved into it, which is cheaper than measuring it again.
    void RegroupAfterRemoval(int position);

    // Where a record with key k belongs: the first position whose key is not below k.
    int KeyPosition(quint64 k) const;
    RectInT NodeBounds() const;
    quint64 LargestKey() const;

    // Frees what the entries own: inner records of an inner node; loaded records and their blocks of
    // a leaf node. The node itself stays for the caller to free.
    void Destroy();

private:
    friend class HilbertTree;

    // Raises "Illegal operation on leaf record".
    static HilbertTreeRecord* NoInnerRecord();

    qint32 mCount;
    Entry mEntries[kMaxEntries];
    RectInT mGroups[kGroups];
    bool mLeaf;
    HilbertTree* mTree;
};
