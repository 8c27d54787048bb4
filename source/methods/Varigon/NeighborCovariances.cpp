#include "NeighborCovariances.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The first place of id in the list, -1 when it is not there; eight places at a time, so that a
// list of neighbours costs a branch or two.
int PlaceAmong(const int* ids, int count, int id)
{
    int k = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(id);
    for (; k + 8 <= count; k += 8) {
        const __m128i low = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + k)), wanted);
        const __m128i high = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + k + 4)), wanted);
        const int mask = _mm_movemask_ps(_mm_castsi128_ps(low)) | (_mm_movemask_ps(_mm_castsi128_ps(high)) << 4);
        if (mask != 0)
            return k + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; k < count; ++k)
        if (ids[k] == id)
            return k;
    return -1;
}
} // namespace

void NeighborCovariances::Clear()
{
    mCache = nullptr;
    mIds.clear();
    mValues.clear();
}

bool NeighborCovariances::Fill(const QVector<int>& neighbors, KrigingCovarianceCache& cache, double* matrix,
                               size_t rows)
{
    if (mCache != &cache)
        Clear();
    const int n = neighbors.size();
    const int kept = int(mIds.size());
    const size_t keptStride = size_t(kept) + 1;
    const double* const values = mValues.data();
    // Each neighbour's place among the kept ones, -1 for a new one.
    mPlaces.resize(size_t(n));
    bool same = n == kept;
    for (int i = 0; i < n; ++i) {
        const int place = PlaceAmong(mIds.data(), kept, neighbors[i]);
        mPlaces[size_t(i)] = place;
        same = same && place == i;
    }
    // The same neighbours in the same order: the kept block as it is.
    if (same) {
        for (int j = 0; j < n; ++j) {
            const double* const keptColumn = values + size_t(j) * keptStride;
            std::copy(keptColumn, keptColumn + n, matrix + size_t(j) * rows);
        }
        return true;
    }

    // Pair (i, j), i <= j, is SourceCovariance(neighbors[i], neighbors[j]). The kept block holds
    // the pair of places (a, b), a <= b, as it was computed, lower place first, in both triangles:
    // the same call for a pair at places a <= b, or whenever the order of a pair does not matter.
    // Kept pairs passed the check when they were computed.
    const bool symmetric = cache.SourceCovarianceIsSymmetric();
    const int* const places = mPlaces.data();
    // In a symmetric cache whole kept columns, the rows of new neighbours taken from the spare row
    // and computed below.
    mRowsFrom.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        mRowsFrom[size_t(i)] = places[i] < 0 ? kept : places[i];
    const int* const rowsFrom = mRowsFrom.data();
    for (int j = 0; j < n; ++j) {
        const int b = places[j];
        if (b < 0)
            continue;
        const double* const keptColumn = values + size_t(b) * keptStride;
        double* const matrixColumn = matrix + size_t(j) * rows;
        if (symmetric) {
            for (int i = 0; i < n; ++i)
                matrixColumn[i] = keptColumn[rowsFrom[i]];
            continue;
        }
        for (int i = 0; i <= j; ++i) {
            const int a = places[i];
            if (a >= 0 && a <= b) {
                const double c = keptColumn[a];
                matrixColumn[i] = c;
                matrix[size_t(j) + size_t(i) * rows] = c;
            }
        }
    }
    // The others, listed for one batch. In a kept column of a symmetric cache only the new
    // neighbours' rows are new, in ascending order.
    mFirst.clear();
    mSecond.clear();
    mTargetRows.clear();
    mTargetColumns.clear();
    mFresh.clear();
    for (int i = 0; i < n; ++i)
        if (places[i] < 0)
            mFresh.push_back(i);
    auto list = [&](int i, int j) {
        mFirst.push_back(neighbors[i]);
        mSecond.push_back(neighbors[j]);
        mTargetRows.push_back(i);
        mTargetColumns.push_back(j);
    };
    for (int j = 0; j < n; ++j) {
        const int b = places[j];
        if (b >= 0 && symmetric) {
            for (const int i : mFresh) {
                if (i > j)
                    break;
                list(i, j);
            }
            continue;
        }
        for (int i = 0; i <= j; ++i) {
            const int a = places[i];
            if (!(b >= 0 && a >= 0 && (symmetric || a <= b)))
                list(i, j);
        }
    }
    const size_t computed = mTargetRows.size();
    mComputed.resize(computed);
    cache.SourceCovariances(mFirst.data(), mSecond.data(), mComputed.data(), int(computed));
    for (size_t t = 0; t < computed; ++t) {
        const double c = mComputed[t];
        if (!(c >= 0)) {
            Clear();
            return false;
        }
        const int i = mTargetRows[t];
        const int j = mTargetColumns[t];
        matrix[size_t(i) + size_t(j) * rows] = c;
        matrix[size_t(j) + size_t(i) * rows] = c;
    }
    // The block as filled is the next one kept.
    const size_t m = size_t(n);
    mNext.resize((m + 1) * m);
    double* const next = mNext.data();
    for (size_t j = 0; j < m; ++j) {
        const double* const matrixColumn = matrix + j * rows;
        double* const nextColumn = next + j * (m + 1);
        std::copy(matrixColumn, matrixColumn + m, nextColumn);
        nextColumn[m] = 0.0;
    }
    mCache = &cache;
    mIds.assign(neighbors.begin(), neighbors.end());
    mValues.swap(mNext);
    return true;
}
