#pragma once
// Looks inside the records of a spatial tree for tests: how often each is checked out, to show
// that a call gave back every record it took.

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"

#include <QVector>

class HilbertTreeRecordInspector
{
public:
    static int CheckOutCount(const HilbertTreeRecord& record) { return record.mCheckOutCount; }
};

// The ids of the tree's records that somebody holds checked out. A record nobody holds is loaded
// afresh by the check-out made here, with a count of one.
inline QVector<int> HeldRecords(const HilbertTree& tree)
{
    QVector<int> held;
    for (int id : tree.GetAllRecordIds()) {
        const HilbertTreeRecord* record = tree.CheckOutRecord(id);
        if (HilbertTreeRecordInspector::CheckOutCount(*record) != 1)
            held.append(id);
        tree.CheckInRecord(id);
    }
    return held;
}
