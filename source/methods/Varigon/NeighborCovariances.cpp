#include "NeighborCovariances.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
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
    // Each neighbour's place among the kept ones, -1 for a new one.
    mPlaces.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        mPlaces[size_t(i)] = PlaceAmong(mIds.data(), kept, neighbors[i]);

    // Pair (i, j), i <= j, is SourceCovariance(neighbors[i], neighbors[j]). A kept pair at places
    // (a, b) was computed lower place first: the same call when a <= b, or whenever the order of a
    // pair does not matter. Kept pairs passed the check when they were computed, and are kept in
    // the upper triangle only.
    const bool symmetric = cache.SourceCovarianceIsSymmetric();
    const size_t m = size_t(n);
    mNext.resize(m * m);
    double* const next = mNext.data();
    const double* const values = mValues.data();
    const int* const places = mPlaces.data();
    mFirst.clear();
    mSecond.clear();
    mTargetRows.clear();
    mTargetColumns.clear();
    // The pairs both systems hold first, in a loop without calls, so that its pointers stay in
    // registers; then the others, listed in the same order for one batch.
    for (int j = 0; j < n; ++j) {
        const int b = places[j];
        if (b < 0)
            continue;
        double* const nextColumn = next + size_t(j) * m;
        double* const matrixColumn = matrix + size_t(j) * rows;
        for (int i = 0; i <= j; ++i) {
            const int a = places[i];
            if (a >= 0 && (symmetric || a <= b)) {
                const double c = values[size_t(std::min(a, b)) + size_t(std::max(a, b)) * size_t(kept)];
                nextColumn[i] = c;
                matrixColumn[i] = c;
                matrix[size_t(j) + size_t(i) * rows] = c;
            }
        }
    }
    // In a kept column of a symmetric cache only the new neighbours' rows are new, in ascending order.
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
        next[size_t(i) + size_t(j) * m] = c;
        matrix[size_t(i) + size_t(j) * rows] = c;
        matrix[size_t(j) + size_t(i) * rows] = c;
    }
    mCache = &cache;
    mIds.assign(neighbors.begin(), neighbors.end());
    mValues.swap(mNext);
    return true;
}
