#pragma once
// A scoped loan of one geometry record of a vector geography, for code that reads an object's
// shape: the record is checked out on construction and checked in exactly once at the end of the
// scope (record 0 too), after the borrowed object, if any, has been returned.

#include "quenderwick_export.h"

class HilbertTree;
class HilbertTreeRecord;
class MVectorData;
class TreeObject;

struct QUENDERWICK_EXPORT GeographyRecordLoader
{
    HilbertTree* tree;
    int recordId;
    HilbertTreeRecord* record;
    // Set by the user to the object it took from the record.
    TreeObject* loanedObject;

    GeographyRecordLoader(int recordId, MVectorData* geography, bool flag);
    ~GeographyRecordLoader();
    GeographyRecordLoader(const GeographyRecordLoader&) = delete;
    GeographyRecordLoader& operator=(const GeographyRecordLoader&) = delete;
};
