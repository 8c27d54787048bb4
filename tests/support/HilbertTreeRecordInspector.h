#pragma once
// Looks inside the records of a spatial tree for tests: how often each is checked out, to show
// that a call gave back every record it took, and the distances the searches ask of a record.

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "HilbertTreeRecordLoader.h"

#include <QVector>

class HilbertTreeRecordInspector
{
public:
    static int CheckOutCount(const HilbertTreeRecord& record) { return record.mCheckOutCount; }
    // The distance operations, which only the tree's searches use.
    static double SqrDistance(const HilbertTreeRecord& record, const HilbertTree* tree, const PtAtT& p)
    {
        return record.SqrDistance(tree, p);
    }
    static double SqrDistance(const HilbertTreeRecord& record, const HilbertTree* tree, const TreeObject* other,
                              const timeRange& range)
    {
        return record.SqrDistance(tree, other, range);
    }
};

// The ids of the tree's records that somebody holds checked out. A record nobody holds is loaded
// afresh by the check-out made here, with a count of one.
inline QVector<int> HeldRecords(const HilbertTree& tree)
{
    QVector<int> held;
    for (int id : tree.GetAllRecordIds()) {
        const HilbertTreeRecordLoader loan(&tree, id);
        if (HilbertTreeRecordInspector::CheckOutCount(*loan.Record()) != 1)
            held.append(id);
    }
    return held;
}
