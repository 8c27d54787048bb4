#pragma once
// A scoped loan of one spatial-tree record: checks the record out on construction and, on
// destruction, returns its object when one was borrowed and checks the record in, so check-outs stay
// balanced when an exception leaves the scope.

#include "kestrelon_export.h"

class HilbertTree;
class HilbertTreeRecord;
class TreeObject;

class KESTRELON_EXPORT HilbertTreeRecordLoader
{
public:
    HilbertTreeRecordLoader(const HilbertTree* tree, int recordId);
    ~HilbertTreeRecordLoader();

    HilbertTreeRecordLoader(const HilbertTreeRecordLoader&) = delete;
    HilbertTreeRecordLoader& operator=(const HilbertTreeRecordLoader&) = delete;

    const HilbertTreeRecord* Record() const { return mRecord; }
    // The record's object, borrowed until the loan ends.
    const TreeObject* GetTreeObject();

private:
    const HilbertTree* mTree;
    int mRecordId;
    const HilbertTreeRecord* mRecord;
    const TreeObject* mObject;
};
