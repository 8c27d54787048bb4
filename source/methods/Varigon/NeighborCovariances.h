#pragma once
// The covariances among the neighbours of a worker's last kriging system, kept for its next one:
// destinations side by side share most of their neighbours, and a pair both systems hold is taken
// over instead of computed again. A worker keeps one of these and fills every system through it.

#include "KrigingCovarianceCache.h"

#include <QVector>

#include <cstddef>
#include <vector>

class NeighborCovariances
{
public:
    // The covariances of the neighbours, SourceCovariance(neighbors[i], neighbors[j]) for i <= j,
    // into both triangles of the upper-left n x n block of a column-major matrix with the given
    // number of rows; false as soon as one cannot be had. A pair kept from the last fill through the
    // same cache is copied when it gives the same double.
    bool Fill(const QVector<int>& neighbors, KrigingCovarianceCache& cache, double* matrix, size_t rows);

    // Forgets the kept pairs.
    void Clear();

private:
    const KrigingCovarianceCache* mCache = nullptr;
    // The last neighbours and their covariances, column-major, both triangles, each column with a
    // spare row last. Copied, not shared: a shared list would be copied again by the caller's next
    // change to it.
    std::vector<int> mIds;
    std::vector<double> mValues;
    // Buffers of one fill, kept from fill to fill.
    std::vector<int> mPlaces;
    // The kept row each row of the system is taken from, the spare row for a new neighbour.
    std::vector<int> mRowsFrom;
    // Places of the neighbours not kept.
    std::vector<int> mFresh;
    std::vector<int> mFirst;
    std::vector<int> mSecond;
    // Row and column of each pair computed, apart: one index of both would take a division to split.
    std::vector<int> mTargetRows;
    std::vector<int> mTargetColumns;
    std::vector<double> mComputed;
    std::vector<double> mNext;
};
