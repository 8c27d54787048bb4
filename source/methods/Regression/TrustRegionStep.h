#pragma once
// The trust-region subproblem of the covariance fits: the step x with ||x|| <= delta that
// approximately minimises q(x) = 1/2 x'Ax - b'x, by the More-Sorensen iteration on the shift par
// of (A + par I) x = b, with a negative-curvature candidate along the smallest singular vector.

#include "velt_matrix.h"
#include "velt_vector.h"

// info: 1 converged, 2 the upper bound of par reached 0, 3 the bracket of par closed, 4 the
// iteration limit reached. False on every failure, x and f then untouched; failed is set (never
// cleared) when the decomposition fails or the user cancels. A zero b is a stationary point: x = 0.
bool TrustRegionStep(const velt_matrix& A, const velt_vector& b, double delta, double rtol, int itmax, double& par,
                     double& f, velt_vector& x, int& info, bool& onBoundary, char& failed);
