#pragma once
// The curve of each variogram structure kind, as the share of its contribution a structure reaches
// at a lag. Inline here, so that the model's values, the program's model fit and the kriging
// plug-in's covariances, which ask for millions of them, all evaluate the one definition.

#include "../VariogramBasicModel.h"

#include <cmath>
#include <limits>

// 1.5 s - 0.5 s^3 at s = h / range in [0, 1]. Templates, so that packed lanes take the same
// operations in the same order as a double.
template <typename Real>
Real SphericalCurve(Real s)
{
    return 1.5 * s - 0.5 * s * s * s;
}

// 7 s^2 - 8.75 s^3 + 3.5 s^5 - 0.75 s^7 at s = h / range in [0, 1].
template <typename Real>
Real CubicCurve(Real s)
{
    const Real s2 = s * s;
    const Real s3 = s2 * s;
    const Real s5 = s3 * s2;
    return 7.0 * s2 - 8.75 * s3 + 3.5 * s5 - 0.75 * s5 * s2;
}

// The share at lag h >= 0 along a direction whose range (a power structure's exponent) is given:
// nugget 0 at h = 0 and 1 beyond; spherical and cubic 1 from the range on; exponential
// 1 - e^(-3h/range) and Gaussian 1 - e^(-3h^2/range^2); power h^range. NaN for another kind.
inline double VariogramStructureShape(VariogramBasicModel::ModelType type, double h, double range)
{
    switch (type) {
    case VariogramBasicModel::Nugget: return h == 0.0 ? 0.0 : 1.0;
    case VariogramBasicModel::Spherical: return h >= range ? 1.0 : SphericalCurve(h / range);
    case VariogramBasicModel::Exponential: return 1.0 - std::exp(-3.0 * h / range);
    case VariogramBasicModel::Gaussian: return 1.0 - std::exp(-3.0 * h * h / (range * range));
    case VariogramBasicModel::Power: return std::pow(h, range);
    case VariogramBasicModel::Cubic: return h >= range ? 1.0 : CubicCurve(h / range);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// The structure's semivariance: the contribution times the shape, and exactly 0 for a nugget at
// lag 0 whatever its contribution's sign.
inline double VariogramStructureValue(VariogramBasicModel::ModelType type, double contribution, double h, double range)
{
    if (type == VariogramBasicModel::Nugget && h == 0.0)
        return 0.0;
    return contribution * VariogramStructureShape(type, h, range);
}
