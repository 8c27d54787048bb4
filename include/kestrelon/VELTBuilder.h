#pragma once
// Assembles a new geography from objects with time ranges: every observation's record waits in a
// block store of the builder's own until the finished geography is written out in one pass.

#include "TreeObject.h"
#include "timeRange.h"

#include <QVector>

// The parts of a that b does not cover, in time order: none, one or two ranges. A leftover piece
// that holds no whole second is dropped.
QVector<timeRange> SubtractTimeRange(const timeRange& a, const timeRange& b);

class VELTBuilder
{
public:
    VELTBuilder() = default;
    VELTBuilder(const VELTBuilder&) = delete;
    VELTBuilder& operator=(const VELTBuilder&) = delete;

protected:
    // Makes the ranges of a batch pairwise disjoint, later entries winning over earlier ones; an
    // earlier entry cut in two continues as two entries of equal content. True when any overlapped.
    static bool CorrectSelfOverlap(QVector<TreeObject*>& objects, QVector<timeRange>& times);
};
