#pragma once
// A node of the spatial tree: up to 200 entries in ascending key order. A leaf node holds record ids,
// an inner node the inner records of its children.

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

    union Entry
    {
        qint32 id;
        HilbertTreeRecord* record;
    };

    HilbertTreeNode(HilbertTree* tree, bool leaf);

    int Count() const { return mCount; }
    bool IsLeaf() const { return mLeaf; }

    // In a leaf the record is checked out: the caller checks it in again.
    HilbertTreeRecord* EntryRecord(int i) const;
    HilbertTreeNode* EntryChild(int i) const;
    qint32 EntryId(int i) const;
    // The key and box of an entry; a leaf entry is checked out for the read.
    quint64 EntryKey(int i) const;
    RectInT EntryBounds(int i) const;
    void SetRecordId(int i, qint32 id);

    // Where a record with key k belongs: the first position whose key is not below k.
    int KeyPosition(quint64 k) const;
    RectInT NodeBounds() const;
    quint64 LargestKey() const;

    // Frees what the entries own: inner records of an inner node; loaded records and their blocks of
    // a leaf node. The node itself stays for the caller to free.
    void Destroy();

private:
    friend class HilbertTree;

    qint32 mCount;
    Entry mEntries[kMaxEntries];
    bool mLeaf;
    HilbertTree* mTree;
};
