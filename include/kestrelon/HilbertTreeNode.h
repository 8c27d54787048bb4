#pragma once
// A node of the spatial tree: up to 200 entries in ascending key order. A leaf node holds, per record,
// its id with the box and key of its stored part, so that the tree decides from the box and checks a
// record out only when its object must answer; an inner node holds its children with the box and
// largest key of each. A node carries the inner record that describes it in its parent.

#include "kestrelon_export.h"

#include "HilbertTreeRecord.h"
#include "RectInT.h"

#include <QtGlobal>

#include <memory>

class HilbertTree;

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
    enum ObjectKind : qint32 {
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

    // An inner node's entry: a child node with a copy of its inner record's box and key, so that
    // descending, finding a key's place and measuring a node read the node alone. Box and key are
    // laid out as in a leaf entry.
    struct InnerEntry
    {
        RectInT box;
        quint64 key;
        HilbertTreeNode* child;

        // Takes the node of an inner record, with the record's box and key.
        void Take(HilbertTreeRecord* inner);
        // Measures the child again (its record's UpdateMBRAndIndex) and copies the result.
        void Refresh();
        // Widens the record and the copy by a leaf record's box and key, as the child gained that record.
        void Widen(const RectInT& leafBox, quint64 leafKey);
    };

    // A leaf entry's point and the times it is present, as a nearest search walks a run: 32 bytes
    // against the entry's 72. Present at t when from <= t <= to, an open end moved in by one step of
    // the doubles; from is NaN for an entry that is no point, or whose ends this cannot hold.
    struct PointPlace
    {
        double x;
        double y;
        double from;
        double to;
    };

    union Entry
    {
        // Entries past the count hold nothing.
        Entry() {}
        LeafEntry leaf;
        InnerEntry inner;
    };

    HilbertTreeNode(HilbertTree* tree, bool leaf);

    int Count() const { return mCount; }
    bool IsLeaf() const { return mLeaf; }

    // The inner record of an inner node's entry (a leaf keeps no records: "Illegal operation on leaf record").
    HilbertTreeRecord* InnerRecord(int i) const { return mLeaf ? NoInnerRecord() : &mEntries[i].inner.child->mRecord; }
    HilbertTreeNode* EntryChild(int i) const { return mLeaf ? nullptr : mEntries[i].inner.child; }
    // A leaf entry's record id (-1 in an inner node), from the ids beside the places.
    qint32 EntryId(int i) const { return mLeaf ? mIds[i] : -1; }
    // Where the record ids of the entries from i on lie.
    const qint32* EntryIds(int i) const { return &mIds[i]; }
    // The key and box of an entry, from the node itself.
    quint64 EntryKey(int i) const { return mLeaf ? mEntries[i].leaf.key : mEntries[i].inner.key; }
    const RectInT& EntryBounds(int i) const { return mLeaf ? mEntries[i].leaf.box : mEntries[i].inner.box; }
    const LeafEntry& Leaf(int i) const { return mEntries[i].leaf; }
    // Whether the leaf keeps places: only a leaf that has held a point does.
    bool HasPlaces() const { return mPlaces != nullptr; }
    const PointPlace& Place(int i) const { return mPlaces[i]; }
    void SetRecordId(int i, qint32 id);
    void SetLeafEntry(int i, const LeafEntry& entry);

    // A box holding the entries kGroupSize * g onwards (not always the smallest one).
    const RectInT& GroupBounds(int g) const { return mGroups[g]; }
    // Measures the run boxes and copies the search keys (and a leaf's places and ids) again from
    // entry `from` on; every change to a node's entries (or to the boxes and keys of an inner node's
    // children) ends with it, from the first entry changed (or with RegroupSpan or
    // RegroupAfterRemoval).
    void Regroup(int from = 0);
    // The same for entries first..last only, whose boxes or keys changed in place.
    void RegroupSpan(int first, int last);
    // After the entry at position was taken out and the rest moved down: each later run widens by the
    // one entry that moved into it, which is cheaper than measuring it again.
    void RegroupAfterRemoval(int position);

    // Where a record with key k belongs: the first position whose key is not below k.
    int KeyPosition(quint64 k) const;
    RectInT NodeBounds() const;
    quint64 LargestKey() const;

    // Frees what the entries own: loaded records and their blocks of a leaf node (an inner node's
    // records go with their child nodes). The node itself stays for the caller to free.
    void Destroy();

    // The inner record of this node, given the box and largest key (measured when not given).
    HilbertTreeRecord* Describe(const RectInT& box, quint64 key);
    HilbertTreeRecord* Describe();

private:
    friend class HilbertTree;

    // Raises "Illegal operation on leaf record".
    static HilbertTreeRecord* NoInnerRecord();

    // What a descent reads first lies together at the front: the count, the kind of node, the run
    // boxes (next to the count, so that opening a node by its runs reads one stretch of lines) and
    // the keys.
    qint32 mCount;
    bool mLeaf;
    HilbertTree* mTree;
    RectInT mGroups[kGroups];
    // A leaf's entries' places, made when it first holds a point (an inner node and a leaf of other
    // objects go without them, 6.4 KB less), and its record ids, the ids of a run in one cache line.
    std::unique_ptr<PointPlace[]> mPlaces;
    alignas(64) qint32 mIds[kMaxEntries];
    // The entries' keys side by side: a key's place is found in a few cache lines rather than in one
    // line per step across the entries.
    quint64 mKeys[kMaxEntries];
    Entry mEntries[kMaxEntries];
    // Unused while the node is the root.
    HilbertTreeRecord mRecord;
};
