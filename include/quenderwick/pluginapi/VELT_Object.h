#pragma once
// The handle of one object's shape at one time, as the plug-in functions hand it out: the
// geography's spatial tree and the record that holds the shape. A handle that is not empty keeps
// its record checked out, and the shape loaded, until VELT_ReturnObject.

#include "quenderwick_export.h"

class HilbertTree;
class HilbertTreeRecord;

struct QUENDERWICK_EXPORT VELT_Object
{
    HilbertTree* tree = nullptr;
    HilbertTreeRecord* record = nullptr;

    bool isEmpty() const { return !tree || !record; }
};
