#pragma once
// A scoped loan of one record of a layer's geometry store and of the drawable object it holds. The
// tree lends the object it keeps; an object changed during the loan is written back when the
// record is checked in. A tree object that is not a drawable object is an internal error ("mobj").

#include "HilbertTreeRecordLoader.h"

class HilbertTree;
class HilbertTreeRecord;
class MObject;

class DrawableObjectLoan
{
public:
    DrawableObjectLoan(const HilbertTree* tree, int recordId) : mLoan(tree, recordId) {}

    MObject& Object();
    const HilbertTreeRecord* Record() const { return mLoan.Record(); }

private:
    HilbertTreeRecordLoader mLoan;
};
