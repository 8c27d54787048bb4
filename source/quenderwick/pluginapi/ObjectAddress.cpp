/*
 * Resolves ids through the installed geography and converts between object indices, chain ids and
 * record ids. Going forward, an index becomes a chain id, the chain's observation at a time gives
 * a record id, and CheckOut wraps that record in a loader. Going back, a record is checked out
 * just to read its chain id, which IndexOfChain turns into an index.
 */
#include "ObjectAddress.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "KRObjectChain.h"
#include "Kestrels.h"
#include "MVectorData.h"
#include "velt_error.h"

#include <climits>

MGeoData* ObjectAddress::Geography(int geographyId) { return InstalledGeography(geographyId); }

MVectorData* ObjectAddress::Vector(int geographyId)
{
    auto* vector = dynamic_cast<MVectorData*>(Geography(geographyId));
    // A failed cast, a missing store and a missing tree all give null here, which is why the other
    // functions use GetKestrels() and GetRTree() without testing them.
    return vector && vector->GetKestrels() && vector->GetKestrels()->GetRTree() ? vector : nullptr;
}

int ObjectAddress::RecordAt(const MVectorData& vector, unsigned objectIndex, qint64 time)
{
    const int chainId = vector.GetKestreletId(objectIndex);
    if (chainId < 0)
        return -1;
    // The chain id must be tested before this lookup, because the chain is dereferenced at once.
    const KRObjectChain::Observation observation = vector.GetKestrels()->GetChainById(chainId)->GetObservation(time);
    return observation.first.IsEmpty() ? -1 : observation.second;
}

std::unique_ptr<HilbertTreeRecordLoader> ObjectAddress::CheckOut(const MVectorData& vector, unsigned objectIndex,
                                                                 qint64 time)
{
    const int recordId = RecordAt(vector, objectIndex, time);
    if (recordId < 0)
        return nullptr;
    return std::make_unique<HilbertTreeRecordLoader>(vector.GetKestrels()->GetRTree(), recordId);
}

unsigned ObjectAddress::IndexOfChain(const MVectorData& vector, int chainId)
{
    const unsigned index = vector.GetObjectId(chainId);
    // UINT_MAX is the lookup's answer for an unknown chain; unchecked, it would be used as a row
    // number by callers.
    VELT_ASSERT_MSG(index != UINT_MAX, "Invalid object index");
    return index;
}

unsigned ObjectAddress::IndexOfRecord(const MVectorData& vector, int recordId)
{
    const HilbertTreeRecordLoader checkOut(vector.GetKestrels()->GetRTree(), recordId);
    return IndexOfChain(vector, checkOut.Record()->GetChainId());
}

QVector<unsigned> ObjectAddress::IndexesOfRecords(const MVectorData& vector, const QVector<int>& recordIds)
{
    // Sized up front so that position i answers recordIds[i]; two records of one chain give the
    // same index twice.
    QVector<unsigned> indexes(recordIds.size());
    for (int i = 0; i < recordIds.size(); ++i)
        indexes[i] = IndexOfRecord(vector, recordIds[i]);
    return indexes;
}
