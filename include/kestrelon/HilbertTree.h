#pragma once
// The spatial index of one geography: a Hilbert R-tree over the space-time boxes of its objects.
// Nodes live in memory; each record's object lives serialised in a block of the tree's own block
// store and is loaded while somebody has the record checked out.

#include "kestrelon_export.h"

#include "DataManager.h"
#include "HilbertTreeNode.h"
#include "HilbertTreeRecord.h"
#include "ProgressCallback.h"
#include "PtAtT.h"
#include "RectInT.h"
#include "coreHilbertRecord.h"
#include "timeRange.h"

#include <QByteArray>
#include <QDataStream>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class HilbertTreeSearch;
class TreeObject;

class KESTRELON_EXPORT HilbertTree
{
public:
    // The stream version objects are read with.
    static constexpr int kObjectStreamVersion = 104004;

    HilbertTree();
    virtual ~HilbertTree();

    HilbertTree(const HilbertTree&) = delete;
    HilbertTree& operator=(const HilbertTree&) = delete;

    // The position of a point on the 3-d Hilbert curve over the bounds, 21 bits per axis.
    static quint64 GetIndex(const RectInT& bounds, const PtAtT& point);
    // Whether a point lies within the bounds as GetIndex asks, the spatial edges with their tolerance.
    static bool Holds(const RectInT& bounds, const PtAtT& point);

    int Size() const { return mSize; }
    RectInT GetBounds() const { return mBounds; }
    int GetNextRecordIndex() const { return mNextRecordIndex; }
    int GetSerializedVersion() const { return mSerializedVersion; }
    QVector<int> GetAllRecordIds() const;
    // Hands visit the stored block of every record of GetAllRecordIds, in id order (an empty block for
    // a record that has none), reading the blocks from the store a run at a time without caching them;
    // false as soon as visit answers false. Changes of records checked out and not yet checked in are
    // not seen.
    bool VisitRecordBlocks(const std::function<bool(int id, const QByteArray& block)>& visit) const;
    // Drops the node structure; the record tables stay.
    void Clear();

    static const char* TreeError();
    static void sSetTreeError(const char* text);
    static void sClearTreeError();

    // Packs the tree from a record file of n records; false when the file does not open, is damaged,
    // or the callback cancels.
    bool BuildFromFile(const RectInT& bounds, int n, const QString& fileName, ProgressCallback progress);

    // Writes the header, the block-id table and every record block in Hilbert-key order; false when
    // the callback cancels or the stream fails.
    bool Save(QDataStream& stream, ProgressCallback progress) const;
    // Reads a saved tree, or one of two older layouts, into this newly made tree. False on a cancel,
    // a damaged stream or counts that the stream cannot hold; the tree is then to be discarded.
    bool Open(QDataStream& stream, int objectVersion, ProgressCallback progress);

    // Takes the record out of the tree and deletes it; false when its key is not in the tree.
    bool Remove(int id);

    // Records whose box meets the query, in tree order; only the stored boxes are read.
    void OverlapsMBRs(const RectInT& q, QVector<int>& result) const;
    void OverlapsMBRs(const PtAtT& centre, double radius, QVector<int>& result) const;
    // Records inside the query; the disc form asks an object when its box alone does not decide.
    void Contains(const RectInT& q, QVector<int>& result) const;
    void Contains(const PtAtT& centre, double radius, QVector<int>& result) const;
    // Records whose object meets the query: those accepted by their box first, then by their object.
    void Overlaps(const RectInT& q, QVector<int>& result) const;
    void Overlaps(const PtAtT& centre, double radius, QVector<int>& result) const;

    // Nearest searches of the tree's own search object (HilbertTreeSearch): one of each kind at a time.
    int FindFirstNearest(const PtAtT& p);
    int FindNext();
    int FindFirstNearestToObject(const TreeObject* object, const timeRange& range);
    int FindNextToObject();

    // Every check-out is ended by exactly one check-in; the object is written back at the last one.
    HilbertTreeRecord* CheckOutRecord(int id, bool = false);
    const HilbertTreeRecord* CheckOutRecord(int id, bool = false) const;
    void CheckInRecord(int id) const;
    void SaveRecordObject(int id) const;

    // Hands the objects of many records to take(i, object), i indexing ids, for a caller that only
    // reads them: records nobody has checked out come from their blocks, those lying near each other
    // in the store in one read, without filling the store's cache; a checked-out record gives the
    // object it holds. Each object lives only during its call. False, before any call, when an id is
    // unknown or deleted or a block cannot be read or decoded.
    bool ReadRecordObjects(const QVector<int>& ids, const std::function<void(int, const TreeObject*)>& take) const;

    QByteArray GetRecordData(int id) const;
    bool WriteRecord(int id, const QByteArray& bytes);
    // The stored part of a record and, when asked, the length of its object stream; false when the
    // block cannot be read or is too short.
    bool GetCoreRecord(int id, coreHilbertRecord& core, int* objectLength) const;
    void UpdateRecordCache(const HilbertTreeRecord*) const {}

protected:
    friend class HilbertTreeNode;
    friend class HilbertTreeSearch;

    void SetBounds(const RectInT& bounds) { mBounds = bounds; }
    DataManager& Store() const { return mStore; }

    bool CorrectDuplicateIndices(coreHilbertRecord* records, int count, QMap<int, quint64>& corrected,
                                 ProgressCallback progress);
    // The same over the tree's size of records of any type with a key and a record id.
    template <typename Record>
    bool CorrectKeys(Record* records, QMap<int, quint64>& corrected, ProgressCallback progress);
    // kinds: per record id, what its leaf entry knows of the object; read from the blocks when absent.
    void PackTree(const coreHilbertRecord* records, int n, const std::vector<quint8>* kinds = nullptr);
    // The same with the records in key order at records[order[0]], records[order[1]], ...
    void PackTree(const coreHilbertRecord* records, const int* order, int n, const std::vector<quint8>* kinds);

    // Stores a new record with its object under the next record id (the key computed over the tree's
    // bounds) and links it into the tree. -1, with nothing kept, when its key is already taken.
    int AddRecord(const RectInT& box, int chainId, TreeObject* object);
    // The same with the box, chain id and key of a stored part; its record id is replaced.
    int AddRecord(const coreHilbertRecord& core, TreeObject* object);
    // Links a stored record into the leaves at its key; false when the key is taken. Virtual so that
    // tests can make it fail.
    virtual bool insert(HilbertTreeRecord* record);
    bool Remove(HilbertTreeRecord* record);
    // Frees a loaded record with its block for good; a record not in memory is left alone.
    void DeleteRecord(int id);

    HilbertTreeNode* Root() const { return mRoot; }

    void RectOverlapsMBR(const HilbertTreeNode* node, const RectInT& q, QVector<int>& result) const;
    void CircleOverlapsMBR(const HilbertTreeNode* node, const PtAtT& centre, double radius, QVector<int>& result) const;
    void RectContains(const HilbertTreeNode* node, const RectInT& q, QVector<int>& result) const;
    void CircleContains(const HilbertTreeNode* node, const PtAtT& centre, double radius, QVector<int>& result) const;

private:
    static HilbertTreeRecord* DeletedMarker();

    bool OpenCurrentLayout(QDataStream& stream, ProgressCallback progress);
    bool OpenIntermediateLayout(QDataStream& stream, ProgressCallback progress);
    bool OpenOldestLayout(QDataStream& stream, int objectVersion, ProgressCallback progress);
    // Sorts the stored parts by key, gives duplicates new keys (also in their blocks) and packs the nodes.
    bool SortRekeyAndPack(std::vector<coreHilbertRecord>& cores, const std::vector<quint8>& kinds,
                          ProgressCallback progress);
    // What a leaf entry may know of a record's object, from its stored block.
    qint32 KindOfRecord(const coreHilbertRecord& core) const;
    // The leaf entry of a record, found by its key (or, failing that, by a scan), with the leaf that
    // holds it when asked; null when absent.
    HilbertTreeNode::LeafEntry* FindLeafEntry(quint64 key, int id, HilbertTreeNode** holder = nullptr) const;
    static HilbertTreeNode::LeafEntry* ScanForLeafEntry(HilbertTreeNode* node, int id, HilbertTreeNode** holder);
    void AllocateTablesOrFail(int n);
    // Puts corrected keys into the stored parts of the records' blocks.
    void StoreCorrectedKeys(const QMap<int, quint64>& corrected);

    void AllocateTables(int n);
    void FreeTables();

    // shifted: entries moved between the node and a neighbour, so the node's box needs measuring.
    // left, right: the parent's entries of the node's neighbours, or none.
    int ins(const HilbertTreeNode::LeafEntry& leaf, HilbertTreeNode* node, HilbertTreeNode::InnerEntry* left,
            HilbertTreeNode::InnerEntry* right, HilbertTreeRecord*& handedBack, bool& shifted);
    // Adds the entry at position q, the place of its key in the node.
    int AddEntry(HilbertTreeNode* node, HilbertTreeNode::Entry entry, int q, HilbertTreeNode::InnerEntry* left,
                 HilbertTreeNode::InnerEntry* right, HilbertTreeRecord*& handedBack, bool& shifted);
    // changed: the node's box or largest key may differ from what its parent holds.
    // nodeBox: the box the parent holds for the node (none for the root).
    int rem(HilbertTreeRecord* record, HilbertTreeNode* node, const RectInT* nodeBox, HilbertTreeRecord*& victim,
            bool& changed);
    static bool StrictlyInside(const RectInT& a, const RectInT& b);
    static bool SameBox(const RectInT& a, const RectInT& b);
    // Whether a box that holds `before` among other entries' boxes stays the same when `before`
    // shrinks to `after`.
    static bool ShrinkKeepsBox(const RectInT& before, const RectInT& after, const RectInT& box);
    void del(HilbertTreeNode* node);
    void packLevel(HilbertTreeRecord** records, int count, HilbertTreeRecord** out, int& made);

    // Depth first in key order: descend(box) opens an inner entry, accept(leaf entry) sees each leaf entry.
    // With byRuns, accept sees only the leaf runs whose box passes descend: for queries that list a
    // leaf entry only when its own box passes descend.
    template <bool byRuns, typename Descend, typename Accept>
    void Walk(const HilbertTreeNode* node, const Descend& descend, const Accept& accept) const;
    // What the walk of Overlaps for a rectangle carries: the query, the ids its boxes accept (the
    // first acceptedCount of accepted) and the leaf entries whose objects must answer.
    struct RectOverlapsWalk
    {
        const RectInT& query;
        Rect2D plane;
        timeRange time;
        std::vector<int> accepted;
        size_t acceptedCount;
        std::vector<const HilbertTreeNode::LeafEntry*> undecided;
    };
    // As Walk<true> with Overlaps' tests, except that below a box inside the query's plane rectangle
    // an entry is decided by its time alone (its own plane box being well formed): a map window
    // holds most of the nodes it meets whole.
    void WalkRectOverlaps(const HilbertTreeNode* node, bool insidePlane, RectOverlapsWalk& walk) const;
    // Searches under way refer to nodes: once the nodes change, they end.
    void NodesChanged() { ++mGeneration; }

    bool HilbertTreeRecordLess(int a, int b) const;
    static int recordcompare(const void* a, const void* b);

    mutable QMutex mTreeMutex;
    qint32 mSerializedVersion;
    mutable DataManager mStore;
    HilbertTreeNode* mRoot;
    qint32 mSize;
    RectInT mBounds;
    qint32 mNextRecordIndex;
    mutable std::vector<HilbertTreeRecord*> mRecordTable;
    std::vector<qint32> mBlockTable;
    quint64 mGeneration;
    // The tree's own nearest searches; callers that search side by side use searches of their own.
    std::unique_ptr<HilbertTreeSearch> mSearch;
};

// a.b.c as a * 100000 + b * 1000 + c; each part is its leading digits, none reading as 0.
KESTRELON_EXPORT int VersionFromText(const QString& text);
