#pragma once
// Assembles a new geography from objects with time ranges: every observation's record waits in the
// builder's own blocks until the finished geography is written out in one pass.

#include "kestrelon_export.h"

#include "GeoTypes.h"
#include "KRProjectionInfo.h"
#include "ProgressCallback.h"
#include "RectInT.h"
#include "TreeObject.h"
#include "timeRange.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class Kestrels;
class KRObjectChain;
class RecordBlockArena;

// The parts of a that b does not cover, in time order: none, one or two ranges. A leftover piece
// that holds no whole second is dropped.
KESTRELON_EXPORT QVector<timeRange> SubtractTimeRange(const timeRange& a, const timeRange& b);

class KESTRELON_EXPORT VELTBuilder
{
public:
    // One observation of a chain that holds a single point.
    struct PointObservation
    {
        qint32 chainId;
        QPointF point;
        timeRange range;
    };

    // Starts a build within the bounds; with a target, its chains and records are copied first and
    // the bounds widened to its tree's box. A null projection leaves the default description.
    VELTBuilder(const RectInT& bounds, Kestrels* target, const KRProjectionInfo* projection);
    ~VELTBuilder();

    VELTBuilder(const VELTBuilder&) = delete;
    VELTBuilder& operator=(const VELTBuilder&) = delete;

    // Some chain was created or copied.
    bool IsValid() const { return mNextChainId > 0; }

    // A new chain of the objects under the id (the next free id for a negative one), or null when
    // the id is taken or an object is null; a null answer leaves every object with the caller,
    // otherwise the builder owns them, also when it raises after accepting the batch.
    KRObjectChain* CreateChain(const QVector<TreeObject*>& objects, const QVector<timeRange>& times, int id);
    // Adds objects to the chain of the id; with newWins they replace what they overlap, otherwise
    // they fill only the gaps. Null for no objects, an unknown id or a null object, which leaves
    // every object with the caller; otherwise they are the builder's, as for CreateChain.
    KRObjectChain* AddObjectsToChain(int id, const QVector<TreeObject*>& objects, const QVector<timeRange>& times,
                                     bool newWins);
    void DeleteEmptyChains();
    // Adds chains of one point each as records alone, with no object or block per observation: the
    // geography is the one that CreateChain with a KRPoint per observation would give. The batch
    // lists its chains in ascending id order, each id above those of earlier batches and not taken,
    // and each chain's observations together in ascending time order without overlaps. False, with
    // nothing taken, for a batch that breaks this or a point that is not finite; a point outside
    // the bounds raises, with nothing taken. These chains take no further objects.
    bool AddPointChains(const std::vector<PointObservation>& observations);
    // Writes the geography stream into the file (its name in UTF-8, so that no character of a
    // folder name is lost to the local encoding). After it, whatever the result, the builder holds
    // no chains.
    bool Finish(const char* fileName, ProgressCallback progress);
    // Builds the geography as Finish does and hands it over instead of writing it: it is the
    // geography that opening Finish's file would give, and it is refused, with that reading's
    // message, where that reading would refuse it. Null when Finish would fail; after it the
    // builder holds no chains.
    std::unique_ptr<Kestrels> FinishGeography(ProgressCallback progress);

protected:
    // Stores the object's record under the range and chain id; returns the block id.
    int StoreObject(TreeObject* object, const timeRange& range, int chainId);
    // Makes the ranges of a batch pairwise disjoint, later entries winning over earlier ones; an
    // earlier entry cut in two continues as two entries of equal content. True when any overlapped.
    static bool CorrectSelfOverlap(QVector<TreeObject*>& objects, QVector<timeRange>& times);
    // Stores the object under the parts of the range the rule leaves and adds them to the chain;
    // the object is deleted in every case.
    void IntegrateRecordIntoChain(KRObjectChain* chain, TreeObject* object, const timeRange& range, bool newWins);

private:
    // Checks a batch before the builder takes it: equal lengths, no null object. Merges the
    // objects' kinds into the geography type when the batch is accepted.
    bool AcceptBatch(const QVector<TreeObject*>& objects, const QVector<timeRange>& times);
    // Corrects the self-overlap of an accepted batch, whose objects the pointers own, and moves that
    // ownership over to the corrected batch.
    static void TakeCorrectedBatch(std::vector<std::unique_ptr<TreeObject>>& owned, QVector<TreeObject*>& objects,
                                   QVector<timeRange>& times);
    // Writes every chain's records into the record file in chain id order; the chains are replaced
    // by new ones numbered in writing order, in the same order. Returns the record count.
    int WriteRecordFile(QDataStream& out, std::vector<std::unique_ptr<KRObjectChain>>& written);
    // Appends the records of the point chain that starts at mPoints[first] to pending, numbered
    // from number on, and its renumbered chain to written; returns the index after its last
    // observation.
    size_t WritePointChain(std::vector<char>& pending, size_t first, int& number,
                           std::vector<std::unique_ptr<KRObjectChain>>& written) const;
    // The tree and chains of the finished geography, named and with the projection; null on a
    // failure or a cancel, with the builder's chains gone in every case.
    std::unique_ptr<Kestrels> BuildGeography(ProgressCallback progress);
    // Whether an id belongs to a point chain.
    bool IsPointChain(int id) const;
    struct PointRecord;
    // Gives each record the key of its point's box over the bounds; raises for a point outside them.
    void FillPointKeys(std::vector<PointRecord>& records) const;
    // False when the block is too short for its object.
    static bool WriteRecord(QDataStream& out, int number, const timeRange& time, const QByteArray& block);

    Kestrels* mTarget;
    RectInT mBounds;
    QString mName;
    KRProjectionInfo mProjection;
    QHash<int, KRObjectChain*> mChains;
    // The point chains' observations with their keys, in ascending chain id order.
    struct PointRecord
    {
        PointObservation observation;
        quint64 key;
    };
    std::vector<PointRecord> mPoints;
    // Some object was stored as a block of its own, which a reading of the geography checks.
    bool mHoldsStoredObjects = false;
    qint32 mNextChainId;
    GeoTypes mGeographyType;
    std::unique_ptr<RecordBlockArena> mBlocks;
};
