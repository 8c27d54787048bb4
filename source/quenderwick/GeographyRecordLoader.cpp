/*
 * Checks a record out of a geography's tree on construction and back in on destruction, after
 * returning any object on loan; without a tree or a record, destruction does nothing.
 */
#include "GeographyRecordLoader.h"

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "Kestrels.h"
#include "MVectorData.h"

GeographyRecordLoader::GeographyRecordLoader(int id, MVectorData* geography, bool flag)
    : tree(geography && geography->GetKestrels() ? geography->GetKestrels()->GetRTree() : nullptr), recordId(id),
      record(tree ? tree->CheckOutRecord(id, flag) : nullptr), loanedObject(nullptr)
{
}

GeographyRecordLoader::~GeographyRecordLoader()
{
    if (!record)
        return;
    if (loanedObject)
        record->ReturnTreeObject(tree);
    tree->CheckInRecord(recordId);
}
