#pragma once
// The cases of a cluster in eight Monte Carlo runs side by side: over the members in their order,
// each member's count times its weight, read from rows of counts by object (eight runs from each
// row). The members of weight 1 that open a cluster add up in whole numbers first: the doubles are
// those of adding them one by one, since every sum on the way is a whole number that a double
// holds exactly, as long as none passes the largest int, which the caller makes sure of.

#include "WeightedCluster.h"

#include <QtGlobal>

// The number of members from the front whose weight is exactly 1.
int LeadingWholeMembers(const ClusterMember* members, const ClusterMember* end);

// sums[b] for b = 0 .. 7: the sum over the members of row[b] * weight, row = counts + id * stride,
// the members before wholeEnd added up as whole numbers (all of weight 1).
void SumEightRuns(const ClusterMember* members, const ClusterMember* wholeEnd, const ClusterMember* end,
                  const int* counts, qint64 stride, double* sums);
