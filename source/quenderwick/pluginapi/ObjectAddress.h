#pragma once
// How the plug-in functions address the objects of a geography: an object index and a time lead
// to the record that holds the object's shape then, and the records a search returns lead back to
// object indices. Indices from outside are checked; a record whose chain has no object index means
// the geography's tables disagree with its store and raises velt_error "Invalid object index".

#include "HilbertTreeRecordLoader.h"

#include <QVector>

#include <memory>

class MGeoData;
class MVectorData;

class ObjectAddress
{
public:
    // Null for an id the installed controller does not hold.
    static MGeoData* Geography(int geographyId);
    // Null unless the id names a vector geography with a geometry store.
    static MVectorData* Vector(int geographyId);
    // The record of the object at the time; -1 for an index past the objects or an object not
    // observed then.
    static int RecordAt(const MVectorData& vector, unsigned objectIndex, qint64 time);
    // The object's record at the time checked out; null when there is none.
    static std::unique_ptr<HilbertTreeRecordLoader> CheckOut(const MVectorData& vector, unsigned objectIndex,
                                                             qint64 time);
    static unsigned IndexOfChain(const MVectorData& vector, int chainId);
    static unsigned IndexOfRecord(const MVectorData& vector, int recordId);
    // The object indices of the records, in their order.
    static QVector<unsigned> IndexesOfRecords(const MVectorData& vector, const QVector<int>& recordIds);
};
