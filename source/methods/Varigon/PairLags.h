#pragma once
// The squared lags of a set of places, four at a time in the lanes of QuadLanes.h, for the fills
// of kriging systems that check their places apart before they take covariances.

// The squared lags of the pairs of the n places at x and y (each with QuadSlack values after n),
// column after column (column j's pairs with the rows above it), then of each place with the
// point (atX, atY), into lags (n (n - 1) / 2 + n values, and QuadSlack more); the arithmetic of
// PointDistance's square. Whether every pair's lag is positive.
bool SquaredPairLags(const double* x, const double* y, int n, double atX, double atY, double* lags);
