#include "SearchRadius.h"

#include <cmath>

namespace {

// The polar angle on the unit circle of the direction phi on the ellipse of axis ratio k.
double Stretched(double phi, double k)
{
    if (std::abs(phi - M_PI / 2) < 1e-10)
        return M_PI / 2;
    return std::atan(std::tan(phi) / k);
}

} // namespace

double MinimumSearchRadius(int n, double theta, double k)
{
    // The sector between directions a and b holds (k R^2 / 2)(t(b) - t(a)) of area.
    double d = 0;
    if (theta < M_PI / 2) {
        d = Stretched(-theta, k) - Stretched(-theta - M_PI / 2, k);
    } else {
        const double phi1 = M_PI / 2 - theta;
        d = Stretched(phi1, k) - Stretched(M_PI - theta, k);
        if (d < 0)
            d += M_PI;
    }
    if (d < 0)
        d += M_PI;
    return std::sqrt(2.0 * n / (k * d));
}
