#pragma once
// One record of the spatial tree in memory: a leaf record stands for one stored object, loaded from
// the tree's block store on demand; an inner record describes one child node by its box and largest key.

#include "kestrelon_export.h"

#include "coreHilbertRecord.h"
#include "PtAtT.h"
#include "Rect2D.h"
#include "TreeObject.h"
#include "timeRange.h"

#include <QDataStream>
#include <QMutex>

class HilbertTree;
class HilbertTreeNode;

class KESTRELON_EXPORT HilbertTreeRecord : protected coreHilbertRecord
{
public:
    virtual ~HilbertTreeRecord();

    HilbertTreeRecord(const HilbertTreeRecord&) = delete;
    HilbertTreeRecord& operator=(const HilbertTreeRecord&) = delete;

    int GetId() const { return mRecordId; }
    int GetChainId() const { return mChainId; }
    quint64 GetIndex() const { return mIndex; }
    RectInT GetObjectBounds() const { return mBounds; }
    bool IsLeaf() const { return mChild == nullptr; }
    const coreHilbertRecord& GetCoreRecord() const { return *this; }

    bool operator<(const HilbertTreeRecord& other) const { return mIndex < other.mIndex; }
    bool operator>(const HilbertTreeRecord& other) const { return mIndex > other.mIndex; }
    bool operator==(const HilbertTreeRecord& other) const { return mIndex == other.mIndex; }

    bool Overlaps(const Rect2D& r) const;
    bool ContainedBy(const Rect2D& r) const;
    bool Overlaps(const RectInT& r) const;
    bool ContainedBy(const RectInT& r) const;
    // The plane box meets the closed disc and the time range holds the centre's time.
    bool Overlaps(const PtAtT& centre, double radius) const;
    bool ContainedBy(const PtAtT& centre, double radius) const;

    // The record's object, read from its block on first use; ended by ReturnTreeObject.
    TreeObject* GetTreeObject(const HilbertTree* tree);
    const TreeObject* GetTreeObject(const HilbertTree* tree) const;
    // A copy owned by the caller.
    TreeObject* GetTreeObjectCopy(const HilbertTree* tree) const;
    void ReturnTreeObject(const HilbertTree* tree) const;

protected:
    friend class HilbertTree;
    friend class HilbertTreeNode;
    friend class HilbertTreeRecordInspector;
    friend class HilbertTreeSearch;

    // An inner record for a child node.
    HilbertTreeRecord(HilbertTreeNode* child, const RectInT& box, quint64 key);
    // A leaf record made from its stored part.
    explicit HilbertTreeRecord(const coreHilbertRecord& core);

    void SetId(int id) { mRecordId = id; }
    void SetChainId(int id) { mChainId = id; }
    void SetIndex(quint64 key) { mIndex = key; }
    void SetObjectBounds(const RectInT& box) { mBounds = box; }
    HilbertTreeNode* GetChild() const { return mChild; }

    void CheckOut() { ++mCheckOutCount; }
    // False when this ended the last check-out.
    bool CheckIn() { return --mCheckOutCount > 0; }

    // Squared space-time distance to a point; time counts like plane units.
    double SqrDistance(const HilbertTree* tree, const PtAtT& p) const;
    // Squared space-time distance to another object over a time range.
    double SqrDistance(const HilbertTree* tree, const TreeObject* other, const timeRange& range) const;

    // An inner record takes its child node's box and largest key.
    void UpdateMBRAndIndex();
    // Writes the 72-byte stored part.
    void SaveRecord(QDataStream& stream) const;

private:
    TreeObject* LoadTreeObject(const HilbertTree* tree) const;

    mutable QMutex mRecordMutex;
    HilbertTreeNode* mChild;
    bool mOwnsObject;
    mutable TreeObject* mObject;
    qint32 mCheckOutCount;
    qint32 mStoredSize;
};
