#pragma once
// A scoped loan of one spatial-tree record: checks the record out on construction and, on
// destruction, returns its object when one was borrowed and checks the record in, so check-outs stay
// balanced when an exception leaves the scope. A loan made on a mutable tree also gives the record to
// change, and its check-out can be handed on (Release) to whoever ends it otherwise.

#include "kestrelon_export.h"

class HilbertTree;
class HilbertTreeRecord;
class TreeObject;

class KESTRELON_EXPORT HilbertTreeRecordLoader
{
public:
    HilbertTreeRecordLoader(const HilbertTree* tree, int recordId);
    HilbertTreeRecordLoader(HilbertTree* tree, int recordId);
    ~HilbertTreeRecordLoader();

    HilbertTreeRecordLoader(const HilbertTreeRecordLoader&) = delete;
    HilbertTreeRecordLoader& operator=(const HilbertTreeRecordLoader&) = delete;

    const HilbertTreeRecord* Record() const { return mRecord; }
    // The record to change; only a loan on a mutable tree has it ("Read-only record loan" otherwise).
    HilbertTreeRecord* MutableRecord() const;
    // The record's object, borrowed until the loan ends (or is released).
    const TreeObject* GetTreeObject();
    // Ends the loan without returning anything: the caller now holds the check-out, and the borrowed
    // object when there is one (a removal consumes the check-out; an object handle keeps both).
    HilbertTreeRecord* Release();

private:
    const HilbertTree* mTree;
    int mRecordId;
    HilbertTreeRecord* mRecord;
    bool mMutable;
    const TreeObject* mObject;
};
