/*
 * Evaluates a single variogram structure: its value at a distance and direction, the distance at
 * which it comes within a given share of its contribution, and its stream form. The value path
 * folds direction into either the distance or the range, then passes the result to the shape
 * function. The inverse path uses closed forms where they exist and bisection on the unit curve
 * for the other two bounded shapes.
 */
#include "VariogramBasicModel.h"

#include "VariogramStructureShape.h"
#include "velt_error.h"

#include <QDataStream>

#include <cmath>

namespace {

// Both shapes rise monotonically from 0 at s = 0 to 1 at s = 1, so the distance at which the shape
// reaches the level is bracketed by [0, range] and bisection always finds it.
double bracketedRange(double (*shape)(double), double level, double range)
{
    // An epsilon of 1 or more arrives here as a level of 0 or less, which the curve meets at the
    // origin.
    if (level <= 0.0)
        return 0.0;
    if (level >= 1.0)
        return range;
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 200; ++step) {
        const double middle = 0.5 * (low + high);
        // The search ends when the midpoint coincides with an end, so no double lies between them;
        // 200 steps is only a cap.
        if (middle <= low || middle >= high)
            break;
        if (shape(middle) < level)
            low = middle;
        else
            high = middle;
    }
    return 0.5 * (low + high) * range;
}

} // namespace

VariogramBasicModel::VariogramBasicModel(ModelType type, double contribution, double azimuth, double minimumRange,
                                         double maximumRange)
    : contribution(contribution), azimuth(azimuth), minimumRange(minimumRange), maximumRange(maximumRange), type(type)
{
}

bool VariogramBasicModel::operator==(const VariogramBasicModel& other) const
{
    // Exact comparison: a structure with a NaN field is not even equal to itself.
    return contribution == other.contribution && azimuth == other.azimuth && minimumRange == other.minimumRange
           && maximumRange == other.maximumRange && type == other.type;
}

bool VariogramBasicModel::isValid() const
{
    // A nugget passes whatever its numbers; for the others a NaN fails too, as its comparisons are
    // false.
    return type == Nugget || (contribution > 0.0 && minimumRange > 0.0 && maximumRange > 0.0);
}

double VariogramBasicModel::GetBasicModelValue(double h, double direction) const
{
    VELT_ASSERT_MSG(type >= Nugget && type <= Cubic, "Invalid variogram model type");
    const double c = contribution;
    // A zero range means the full contribution at every distance, and keeps zero out of the
    // divisions below.
    if (minimumRange == 0.0 || maximumRange == 0.0)
        return c;
    // A power structure has one exponent; anisotropy stretches the distance across the azimuth by
    // the ratio of the two, as the model fit reads it.
    if (type == Power) {
        double reduced = h;
        if (minimumRange != maximumRange) {
            // With ranges 10 and 5 the ratio is 2: a distance of 3 stays 3 along the azimuth and
            // counts as 6 across it.
            const double ratio = maximumRange / minimumRange;
            const double cosine = std::cos(direction - azimuth);
            const double sine = std::sin(direction - azimuth);
            reduced = h * std::sqrt(cosine * cosine + ratio * ratio * sine * sine);
        }
        return VariogramStructureValue(type, c, reduced, maximumRange);
    }
    double a = maximumRange;
    if (minimumRange != maximumRange) {
        const double big = maximumRange * maximumRange;
        const double small = minimumRange * minimumRange;
        const double cosine = std::cos(direction - azimuth);
        // Radius of the range ellipse in this direction. With ranges 10 and 5, cosine 1 gives
        // sqrt(2500 / 25) = 10 and cosine 0 gives sqrt(2500 / 100) = 5.
        a = std::sqrt(big * small / (big + (small - big) * cosine * cosine));
    }
    return VariogramStructureValue(type, c, h, a);
}

double VariogramBasicModel::GetEpsilonRange(double epsilon) const
{
    const double range = maximumRange;
    switch (type) {
    case Power: return HUGE_VAL;
    case Nugget: return 0.0;
    // Solves exp(-3h / range) = epsilon; 0.05 gives about 0.9986 of the range.
    case Exponential: return -range * std::log(epsilon) / 3.0;
    case Gaussian: return range * std::sqrt(-std::log(epsilon) / 3.0);
    case Spherical: return bracketedRange(SphericalCurve<double>, 1.0 - epsilon, range);
    case Cubic: return bracketedRange(CubicCurve<double>, 1.0 - epsilon, range);
    }
    VELT_FAIL("Invalid variogram model type");
}

QDataStream& operator<<(QDataStream& stream, const VariogramBasicModel& model)
{
    stream << model.contribution << model.azimuth << model.minimumRange << model.maximumRange
           << static_cast<qint32>(model.type);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, VariogramBasicModel& model)
{
    double contribution = 0.0, azimuth = 0.0, minimumRange = 0.0, maximumRange = 0.0;
    qint32 type = 0;
    stream >> contribution >> azimuth >> minimumRange >> maximumRange >> type;
    if (stream.status() != QDataStream::Ok)
        return stream;
    // Checked before the cast, because GetBasicModelValue asserts this same range. The model is
    // assigned only after this, so a failed read leaves it as it was.
    if (type < VariogramBasicModel::Nugget || type > VariogramBasicModel::Cubic) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    model = VariogramBasicModel(static_cast<VariogramBasicModel::ModelType>(type), contribution, azimuth, minimumRange,
                                maximumRange);
    return stream;
}
