/*
 * Fills a packed triangle of squared distances between n points, four at a time, followed by the n
 * squared distances to one further point. The same body is compiled twice, with and without AVX,
 * and the processor decides which runs.
 */
#include "PairLags.h"

#include "QuadLanes.h"

#include <cstddef>

namespace {
// For n = 3 the order is 0-1, 0-2, 1-2, then the three to (atX, atY). Loads and stores go in
// fours, so x, y and lags need room past their ends: n = 5 has 15 lags but writes 18.
inline __attribute__((always_inline)) bool SquaredLagsBody(const double* x, const double* y, int n, double atX,
                                                           double atY, double* lags)
{
    double* out = lags;
    for (int j = 1; j <= n; ++j) {
        // Past the last column, the pairs with the point at (atX, atY).
        const int count = j < n ? j : n;
        const double px = j < n ? x[j] : atX;
        const double py = j < n ? y[j] : atY;
        const Quad qx = { px, px, px, px };
        const Quad qy = { py, py, py, py };
        for (int i = 0; i < count; i += 4) {
            Quad xi, yi;
            LoadQuad(xi, x + i);
            LoadQuad(yi, y + i);
            const Quad dx = qx - xi;
            const Quad dy = qy - yi;
            // The lanes past the column's end are written over by the next column.
            StoreQuad(out + i, dx * dx + dy * dy);
        }
        out += count;
    }
    // Covers only the n(n - 1) / 2 pairs among the points; a destination lying on a point doesn't
    // affect the result.
    return AllAboveZero<true>(lags, size_t(n) * size_t(n - 1) / 2);
}

// May run only after ProcessorHasAvx; the forced inlining brings the body under this target.
__attribute__((target("avx"))) bool SquaredLagsWide(const double* x, const double* y, int n, double atX, double atY,
                                                    double* lags)
{
    return SquaredLagsBody(x, y, n, atX, atY, lags);
}

bool SquaredLagsNarrow(const double* x, const double* y, int n, double atX, double atY, double* lags)
{
    return SquaredLagsBody(x, y, n, atX, atY, lags);
}
} // namespace

bool SquaredPairLags(const double* x, const double* y, int n, double atX, double atY, double* lags)
{
    return ProcessorHasAvx() ? SquaredLagsWide(x, y, n, atX, atY, lags) : SquaredLagsNarrow(x, y, n, atX, atY, lags);
}
