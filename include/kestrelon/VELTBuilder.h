#pragma once
// Assembles a new geography from objects with time ranges: every observation's record waits in a
// block store of the builder's own until the finished geography is written out in one pass.

#include "kestrelon_export.h"

#include "DataManager.h"
#include "GeoTypes.h"
#include "KRProjectionInfo.h"
#include "ProgressCallback.h"
#include "RectInT.h"
#include "TreeObject.h"
#include "timeRange.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class Kestrels;
class KRObjectChain;

// The parts of a that b does not cover, in time order: none, one or two ranges. A leftover piece
// that holds no whole second is dropped.
KESTRELON_EXPORT QVector<timeRange> SubtractTimeRange(const timeRange& a, const timeRange& b);

class KESTRELON_EXPORT VELTBuilder
{
public:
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
    // Writes the geography stream into the file (its name in UTF-8, so that no character of a
    // folder name is lost to the local encoding). After it, whatever the result, the builder holds
    // no chains.
    bool Finish(const char* fileName, ProgressCallback progress);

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
    // Writes every chain's records into the record file; the chains are replaced by new ones
    // numbered in writing order. Returns the record count.
    int WriteRecordFile(QDataStream& out, QHash<int, KRObjectChain*>& written);
    // False when the block is too short for its object.
    static bool WriteRecord(QDataStream& out, int number, const timeRange& time, const QByteArray& block);

    Kestrels* mTarget;
    RectInT mBounds;
    QString mName;
    KRProjectionInfo mProjection;
    QHash<int, KRObjectChain*> mChains;
    qint32 mNextChainId;
    GeoTypes mGeographyType;
    DataManager mStore;
};
