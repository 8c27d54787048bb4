#include "VariogramFunctions.h"

#include "VariogramStructureShape.h"

#include <QCoreApplication>

#include <nlopt.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

const char* const VariogramFunctions::notConvergedTitle = "Model estimation";
const char* const VariogramFunctions::notConvergedText =
    "Warning: the estimation procedure for one or more of the selected model types failed to converge.";
const char* const VariogramFunctions::lagWeightRefusedText =
    "The lag weight N / ln(h) needs mean lag distances above 1: at a mean lag distance of 1 or less the weight "
    "is negative or infinite. Choose another lag weight, or express the distances in a smaller unit.";

QString VariogramFitReport::Message() const
{
    switch (outcome) {
    case TooFewPairs:
        return QCoreApplication::translate("VariogramFunctions",
                                           "The empirical variogram has fewer than 2 pairs: no model can be fitted.");
    case NoLagDistance:
        return QCoreApplication::translate(
            "VariogramFunctions", "No lag of the empirical variogram has a positive distance: no model can be fitted.");
    case LagWeightRefused:
        return QCoreApplication::translate("VariogramFunctions", VariogramFunctions::lagWeightRefusedText);
    case NoSemivariance:
        return QCoreApplication::translate(
            "VariogramFunctions",
            "No lag of the empirical variogram has a semivariance above 0: no model can be fitted.");
    case NothingFitted:
        // Candidates were tried, and none of them could be fitted.
        if (unconvergedSearches > 0)
            return QCoreApplication::translate("VariogramFunctions", VariogramFunctions::notConvergedText);
        return QCoreApplication::translate("VariogramFunctions", "No model type was given to fit.");
    case Fitted: break;
    }
    if (unconvergedSearches > 0)
        return QCoreApplication::translate("VariogramFunctions", VariogramFunctions::notConvergedText);
    return {};
}

namespace VariogramFunctions {
namespace {

constexpr double outsideBounds = 1e15;
constexpr double piLessAHundredth = 3.1315926535897933;
constexpr double convergedSpread = 5e-9;
// Below this distance the model is 0: no nugget at zero lag.
constexpr double zeroLag = 1e-06;

enum Role { A1, A2, C1, C2, Phi1, K1, Phi2, K2, C0 };

// The parameter roles of each layout, in vector order.
int Roles(const NestedModelLayout& layout, Role* roles)
{
    int n = 0;
    if (layout.structureCount == 1) {
        roles[n++] = A1;
        if (layout.anisotropic) {
            roles[n++] = Phi1;
            roles[n++] = K1;
        }
        roles[n++] = C1;
    } else {
        roles[n++] = A1;
        roles[n++] = A2;
        roles[n++] = C1;
        roles[n++] = C2;
        if (layout.anisotropic) {
            roles[n++] = Phi1;
            roles[n++] = K1;
            roles[n++] = Phi2;
            roles[n++] = K2;
        }
    }
    if (layout.fitNugget)
        roles[n++] = C0;
    return n;
}

bool IsPower(int type) { return type == VariogramBasicModel::Power; }

// The usable lags' extent: hmin and hmax in the unit of the ranges the search works in (the largest
// lag, so hmax is 1), distanceUnit that unit in the data's distance unit, gmin over the largest
// semivariance.
struct LagRange
{
    double hmin;
    double hmax;
    double gmin;
    double distanceUnit;
};

void Bounds(const NestedModelLayout& layout, const LagRange& range, double* lower, double* upper)
{
    Role roles[maxParameters];
    const int n = Roles(layout, roles);
    const bool two = layout.structureCount == 2;
    const bool anyPower = IsPower(layout.type1) || (two && IsPower(layout.type2));
    for (int i = 0; i < n; ++i) {
        double& l = lower[i];
        double& u = upper[i];
        switch (roles[i]) {
        case A1:
        case A2: {
            const bool first = roles[i] == A1;
            if (IsPower(first ? layout.type1 : layout.type2)) {
                l = 1e-05;
                u = 1.9;
            } else if (!two) {
                l = range.hmin;
                u = 4.0 * range.hmax;
            } else if (first) {
                l = 0.75 * range.hmax;
                u = 4.5 * range.hmax;
            } else {
                l = range.hmin;
                u = 1.5 * range.hmax;
            }
            break;
        }
        case C1:
        case C2:
            if (IsPower(roles[i] == C1 ? layout.type1 : layout.type2)) {
                // The slope of h^a in the data's unit: up to 2 / (largest lag), from 1e-05 while
                // that leaves the box a factor 2 wide, then from half the upper bound.
                u = std::min(2.0 / range.distanceUnit, std::numeric_limits<double>::max());
                l = std::min(1e-05, 0.5 * u);
            } else {
                l = 0.1;
                u = two ? 3.0 : 2.25;
            }
            break;
        case Phi1:
        case Phi2:
            l = 0.0;
            u = piLessAHundredth;
            break;
        case K1:
        case K2:
            l = 1.0;
            u = two ? 50.0 : 20.0;
            break;
        case C0:
            l = 0.0;
            u = anyPower ? 2.0 * range.gmin : 1.0;
            break;
        }
    }
}

// The vertices of the initial simplex as corners of the bound box ('L' lower, 'U' upper), per
// parameter count.
const char* const* InitialCorners(int n)
{
    static const char* const two[] = { "LL", "LU", "UU" };
    static const char* const three[] = { "LLL", "LLU", "LUL", "UUU" };
    static const char* const four[] = { "LLLL", "LLLU", "LLUL", "LULL", "UUUU" };
    static const char* const five[] = { "LLLLL", "LLLLU", "LLLUL", "LLULL", "LULLL", "UUUUL" };
    static const char* const eight[] = { "LLLLLLLL", "LLLLULUL", "LLLULLUU", "LLLLLLUU", "LULLLLUL",
                                         "UULULLUL", "UULUULUU", "LUUUUUUL", "LUUULUUL" };
    static const char* const nine[] = { "LLLLLLLLL", "LLLLULULL", "LLLULLUUU", "LLULLLUUU", "LULLLLULL",
                                        "UUUULLULL", "UUUUULUUU", "LUUUUUUUU", "LUUULUULL", "LUUULUULU" };
    switch (n) {
    case 2: return two;
    case 3: return three;
    case 4: return four;
    case 5: return five;
    case 8: return eight;
    case 9: return nine;
    default: return nullptr;
    }
}

// cos^2 + k^2 sin^2 of the angle between lag and structure, under the square root: the factor that
// turns a distance into the reduced distance; 1 for an isotropic structure.
double ReductionFactor(double theta, double phi, double k)
{
    if (!(k > 1.0))
        return 1.0;
    const double cosine = std::cos(theta - phi);
    const double sine = std::sin(theta - phi);
    return std::sqrt(cosine * cosine + k * k * sine * sine);
}

bool Fittable(int type) { return type >= VariogramBasicModel::Spherical && type <= VariogramBasicModel::Cubic; }

// A kind the fit does not take adds nothing: the nugget is c0.
double StructureShape(int type, double r, double a)
{
    return Fittable(type) ? VariogramStructureShape(VariogramBasicModel::ModelType(type), r, a) : 0.0;
}

double ValueWithFactors(double h, double factor1, double factor2, const NestedModelLayout& layout,
                        const NestedModelParameters& p)
{
    if (h < zeroLag)
        return 0.0;
    double value = p.c0 + p.c1 * StructureShape(layout.type1, h * factor1, p.a1);
    if (layout.structureCount == 2)
        value += p.c2 * StructureShape(layout.type2, h * factor2, p.a2);
    return value;
}

double LagWeight(int code, double pairs, double h, double model, double floor)
{
    switch (code) {
    case 1: return 1.0;
    case 2: return std::sqrt(pairs) / std::max(model, floor);
    case 3: {
        const double g = std::max(model, floor);
        return 1.0 / (g * g);
    }
    case 4: return pairs;
    default: return pairs / std::log(h);
    }
}

// The derivatives of a structure's share at reduced distance r with range (or exponent) a, in r
// and in a.
void StructureSlopes(int type, double r, double a, double& inR, double& inA)
{
    inR = 0.0;
    inA = 0.0;
    const double s = r / a;
    double slope = 0.0; // d share / d s
    switch (type) {
    case VariogramBasicModel::Spherical:
        if (r < a)
            slope = 1.5 - 1.5 * s * s;
        break;
    case VariogramBasicModel::Exponential: slope = 3.0 * std::exp(-3.0 * s); break;
    case VariogramBasicModel::Gaussian: slope = 6.0 * s * std::exp(-3.0 * s * s); break;
    case VariogramBasicModel::Power: {
        const double share = std::pow(r, a);
        inR = a * std::pow(r, a - 1.0);
        inA = share * std::log(r);
        return;
    }
    case VariogramBasicModel::Cubic:
        if (r < a) {
            const double s2 = s * s;
            slope = 14.0 * s - 26.25 * s2 + 17.5 * s2 * s2 - 5.25 * s2 * s2 * s2;
        }
        break;
    default: return;
    }
    inR = slope / a;
    inA = -slope * s / a;
}

// The derivatives of the reduction factor in the structure's angle and ratio, taken with k >= 1 on
// the smooth branch, so that a ratio on its lower bound of 1 still sees the slope into the box.
void ReductionSlopes(double theta, double phi, double k, double& inPhi, double& inK)
{
    const double cosine = std::cos(theta - phi);
    const double sine = std::sin(theta - phi);
    const double factor = std::sqrt(cosine * cosine + k * k * sine * sine);
    inPhi = -(k * k - 1.0) * sine * cosine / factor;
    inK = k * sine * sine / factor;
}

// The derivative of a lag's weight in the model value (0 for the weights that do not depend on it).
double LagWeightSlope(int code, double pairs, double model, double floor)
{
    if (!(model > floor))
        return 0.0;
    switch (code) {
    case 2: return -std::sqrt(pairs) / (model * model);
    case 3: return -2.0 / (model * model * model);
    default: return 0.0;
    }
}

} // namespace

int NestedModelLayout::ParameterCount() const
{
    Role roles[maxParameters];
    return Roles(*this, roles);
}

NestedModelParameters NestedModelLayout::Unpack(const double* x) const
{
    Role roles[maxParameters];
    const int n = Roles(*this, roles);
    NestedModelParameters p;
    for (int i = 0; i < n; ++i) {
        switch (roles[i]) {
        case A1: p.a1 = x[i]; break;
        case A2: p.a2 = x[i]; break;
        case C1: p.c1 = x[i]; break;
        case C2: p.c2 = x[i]; break;
        case Phi1: p.phi1 = x[i]; break;
        case K1: p.k1 = x[i]; break;
        case Phi2: p.phi2 = x[i]; break;
        case K2: p.k2 = x[i]; break;
        case C0: p.c0 = x[i]; break;
        }
    }
    return p;
}

double NestedModelValue(double h, double theta, const NestedModelLayout& layout, const NestedModelParameters& p)
{
    const double factor2 = layout.structureCount == 2 ? ReductionFactor(theta, p.phi2, p.k2) : 1.0;
    return ValueWithFactors(h, ReductionFactor(theta, p.phi1, p.k1), factor2, layout, p);
}

namespace {

// A lag's distance in the data's unit and the distance each structure reads: the power structure's
// in the data's unit, the others' in the unit of the ranges.
struct LagDistances
{
    double data;
    double first;
    double second;
};

LagDistances Distances(const NestedFitData& data, int entry, const NestedModelLayout& layout)
{
    const double scaled = data.meanDistances[entry];
    const double raw = data.lagDistances ? data.lagDistances[entry] : scaled;
    return { raw, IsPower(layout.type1) ? raw : scaled, IsPower(layout.type2) ? raw : scaled };
}

double ValueAtLag(const LagDistances& h, double factor1, double factor2, const NestedModelLayout& layout,
                  const NestedModelParameters& p)
{
    if (h.data < zeroLag)
        return 0.0;
    double value = p.c0 + p.c1 * StructureShape(layout.type1, h.first * factor1, p.a1);
    if (layout.structureCount == 2)
        value += p.c2 * StructureShape(layout.type2, h.second * factor2, p.a2);
    return value;
}

// The weighted sum of squared residuals at x and, where gradient is given, its derivatives in the
// layout's parameters.
double WeightedSquares(const double* x, const NestedModelLayout& layout, const NestedFitData& data, double* gradient)
{
    const NestedModelParameters p = layout.Unpack(x);
    const bool two = layout.structureCount == 2;
    // Derivatives of the sum in the model variables, in the order of Role.
    double slopes[maxParameters] = {};
    double sum = 0.0;
    for (int d = 0; d < data.directions; ++d) {
        const double theta = data.directionCentres[d];
        const double factor1 = ReductionFactor(theta, p.phi1, p.k1);
        const double factor2 = two ? ReductionFactor(theta, p.phi2, p.k2) : 1.0;
        double phiSlope1 = 0.0, kSlope1 = 0.0, phiSlope2 = 0.0, kSlope2 = 0.0;
        if (gradient && layout.anisotropic) {
            ReductionSlopes(theta, p.phi1, p.k1, phiSlope1, kSlope1);
            if (two)
                ReductionSlopes(theta, p.phi2, p.k2, phiSlope2, kSlope2);
        }
        for (int l = 0; l < data.lagsPerDirection[d]; ++l) {
            const int entry = d + l * data.directions;
            const LagDistances h = Distances(data, entry, layout);
            if (!(h.data > 0.0))
                continue;
            const double model = ValueAtLag(h, factor1, factor2, layout, p);
            const double residual = data.semivariances[entry] - model;
            const double pairs = data.pairCounts[entry];
            const double weight = LagWeight(data.lagWeight, pairs, h.data, model, data.weightFloor);
            sum += weight * residual * residual;
            if (!gradient || h.data < zeroLag)
                continue;
            // d (weight x residual^2) / d model
            const double outer = LagWeightSlope(data.lagWeight, pairs, model, data.weightFloor) * residual * residual
                                 - 2.0 * weight * residual;
            double inR = 0.0, inA = 0.0;
            StructureSlopes(layout.type1, h.first * factor1, p.a1, inR, inA);
            slopes[C0] += outer;
            slopes[C1] += outer * StructureShape(layout.type1, h.first * factor1, p.a1);
            slopes[A1] += outer * p.c1 * inA;
            slopes[Phi1] += outer * p.c1 * inR * h.first * phiSlope1;
            slopes[K1] += outer * p.c1 * inR * h.first * kSlope1;
            if (two) {
                StructureSlopes(layout.type2, h.second * factor2, p.a2, inR, inA);
                slopes[C2] += outer * StructureShape(layout.type2, h.second * factor2, p.a2);
                slopes[A2] += outer * p.c2 * inA;
                slopes[Phi2] += outer * p.c2 * inR * h.second * phiSlope2;
                slopes[K2] += outer * p.c2 * inR * h.second * kSlope2;
            }
        }
    }
    if (gradient) {
        Role roles[maxParameters];
        const int n = Roles(layout, roles);
        for (int i = 0; i < n; ++i)
            gradient[i] = slopes[roles[i]];
    }
    return sum;
}

} // namespace

double NestedModelObjective(const double* x, const double* lower, const double* upper, const NestedModelLayout& layout,
                            const NestedFitData& data, int& evaluations)
{
    const int n = layout.ParameterCount();
    for (int i = 0; i < n; ++i)
        if (x[i] < lower[i] || x[i] > upper[i])
            return outsideBounds;
    ++evaluations;
    return WeightedSquares(x, layout, data, nullptr);
}

double NestedModelObjectiveWithGradient(const double* x, const NestedModelLayout& layout, const NestedFitData& data,
                                        double* gradient)
{
    return WeightedSquares(x, layout, data, gradient);
}

double SimplexSpread(const double* values, int count)
{
    double mean = 0.0;
    for (int i = 0; i < count; ++i)
        mean += values[i];
    mean /= count;
    double squares = 0.0;
    for (int i = 0; i < count; ++i)
        squares += (values[i] - mean) * (values[i] - mean);
    return std::sqrt(squares / count);
}

namespace {

// The criterion as the simplex ranks its points: every point it tries counts, one outside the bounds
// or where the criterion is not a number scores +infinity, worse than any point inside (where the
// criterion may itself pass 1e15), so that the simplex's lowest vertex always lies inside the bounds.
double SimplexValue(const double* x, const double* lower, const double* upper, const NestedModelLayout& layout,
                    const NestedFitData& data, int& evaluations)
{
    const int n = layout.ParameterCount();
    ++evaluations;
    for (int i = 0; i < n; ++i)
        if (!(x[i] >= lower[i] && x[i] <= upper[i]))
            return std::numeric_limits<double>::infinity();
    const double value = WeightedSquares(x, layout, data, nullptr);
    return std::isnan(value) ? std::numeric_limits<double>::infinity() : value;
}

} // namespace

void SimplexMinimize(const double* lower, const double* upper, const NestedModelLayout& layout,
                     const NestedFitData& data, int maxEvaluations, double* x, double& objective, int& evaluations,
                     bool* converged)
{
    if (converged)
        *converged = false;
    const int n = layout.ParameterCount();
    const int vertices = n + 1;
    double simplex[maxParameters + 1][maxParameters];
    double values[maxParameters + 1];
    double centroid[maxParameters];
    double reflected[maxParameters];
    double trial[maxParameters];
    evaluations = 0;

    const char* const* corners = InitialCorners(n);
    for (int v = 0; v < vertices; ++v)
        for (int i = 0; i < n; ++i)
            simplex[v][i] = corners[v][i] == 'U' ? upper[i] : lower[i];
    // A power structure alone with a nugget starts its last vertex halfway up its range and slope.
    if (n == 3 && layout.structureCount == 1 && IsPower(layout.type1)) {
        simplex[3][0] = upper[0] / 2.0;
        simplex[3][1] = upper[1] / 2.0;
        simplex[3][2] = lower[2];
    }
    for (int v = 0; v < vertices; ++v)
        values[v] = SimplexValue(simplex[v], lower, upper, layout, data, evaluations);

    auto replaceHighest = [&](int high, const double* point, double value) {
        std::copy(point, point + n, simplex[high]);
        values[high] = value;
    };

    int low = 0;
    for (;;) {
        // Ties go to the later vertex, for the highest and the lowest alike.
        int high = 0;
        low = 0;
        for (int v = 1; v < vertices; ++v) {
            if (values[v] >= values[high])
                high = v;
            if (values[v] <= values[low])
                low = v;
        }
        double secondHighest = -std::numeric_limits<double>::infinity();
        for (int v = 0; v < vertices; ++v)
            if (v != high)
                secondHighest = std::max(secondHighest, values[v]);
        if (evaluations > maxEvaluations)
            break;

        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int v = 0; v < vertices; ++v)
                if (v != high)
                    sum += simplex[v][i];
            centroid[i] = sum / n;
        }
        for (int i = 0; i < n; ++i)
            reflected[i] = 1.95 * centroid[i] - 0.95 * simplex[high][i];
        const double reflectedValue = SimplexValue(reflected, lower, upper, layout, data, evaluations);
        const double lowest = values[low];
        const double highest = values[high];

        if (lowest < reflectedValue && reflectedValue < secondHighest) {
            replaceHighest(high, reflected, reflectedValue);
        } else if (reflectedValue < lowest) {
            for (int i = 0; i < n; ++i)
                trial[i] = 2.8 * reflected[i] - 1.8 * centroid[i];
            const double expandedValue = SimplexValue(trial, lower, upper, layout, data, evaluations);
            if (expandedValue < lowest)
                replaceHighest(high, trial, expandedValue);
            else
                replaceHighest(high, reflected, reflectedValue);
        } else {
            if (reflectedValue < highest)
                replaceHighest(high, reflected, reflectedValue);
            const double towardsCentroid = 1.0 - 0.95;
            for (int i = 0; i < n; ++i)
                trial[i] = 0.95 * simplex[high][i] + towardsCentroid * centroid[i];
            const double contractedValue = SimplexValue(trial, lower, upper, layout, data, evaluations);
            if (contractedValue <= highest) {
                replaceHighest(high, trial, contractedValue);
            } else {
                for (int v = 0; v < vertices; ++v) {
                    for (int i = 0; i < n; ++i)
                        simplex[v][i] = 0.5 * (simplex[v][i] + simplex[low][i]);
                    values[v] = SimplexValue(simplex[v], lower, upper, layout, data, evaluations);
                }
            }
        }
        if (SimplexSpread(values, vertices) < convergedSpread) {
            if (converged)
                *converged = true;
            break;
        }
    }
    std::copy(simplex[low], simplex[low] + n, x);
    objective = values[low];
}

namespace {

// The local searches after the simplex: the points spread over the bound box they start from
// besides the simplex's point, the evaluations each may take, and the share by which the best of
// them must lower the simplex's criterion to replace its point.
constexpr int interiorStarts = 16;
constexpr int localSearchEvaluations = 2000;
constexpr double restartGain = 1e-9;
// How near its bound, as a share of its range, the snap to the bounds takes a parameter.
constexpr double boundSnap = 1e-7;

// The criterion and the count of its evaluations for one local search, which runs on the unit box
// of the bounds: every parameter between 0 at its lower bound and 1 at its upper one, so that the
// search takes the same steps whatever the units of the ranges and sills.
struct LocalSearch
{
    const double* lower;
    const double* upper;
    const NestedModelLayout& layout;
    const NestedFitData& data;
    int evaluations = 0;
};

// The point of the bound box at u of the unit box, on a bound where u is on it.
void FromUnitBox(int n, const double* u, const double* lower, const double* upper, double* x)
{
    for (int i = 0; i < n; ++i) {
        if (!(u[i] > 0.0))
            x[i] = lower[i];
        else if (u[i] >= 1.0)
            x[i] = upper[i];
        else
            x[i] = std::min(std::max(lower[i] + u[i] * (upper[i] - lower[i]), lower[i]), upper[i]);
    }
}

void ToUnitBox(int n, const double* x, const double* lower, const double* upper, double* u)
{
    for (int i = 0; i < n; ++i) {
        const double width = upper[i] - lower[i];
        if (!(x[i] > lower[i]) || !(width > 0.0))
            u[i] = 0.0;
        else if (x[i] >= upper[i])
            u[i] = 1.0;
        else
            u[i] = std::min((x[i] - lower[i]) / width, 1.0);
    }
}

double LocalSearchObjective(unsigned n, const double* u, double* gradient, void* search)
{
    LocalSearch& s = *static_cast<LocalSearch*>(search);
    double x[maxParameters] = {};
    FromUnitBox(int(n), u, s.lower, s.upper, x);
    ++s.evaluations;
    double slopes[maxParameters];
    const double value = NestedModelObjectiveWithGradient(x, s.layout, s.data, slopes);
    const bool finite = std::isfinite(value);
    if (gradient)
        for (unsigned i = 0; i < n; ++i) {
            const double slope = slopes[i] * (s.upper[i] - s.lower[i]);
            gradient[i] = finite && std::isfinite(slope) ? slope : 0.0;
        }
    return finite ? value : HUGE_VAL;
}

// A bounded quasi-Newton search (NLopt's SLSQP, with the criterion's gradient) from x, which
// receives the best point found inside the bounds; returns the criterion there (+infinity where it
// is not a number) and sets converged unless the search stopped at its evaluation limit.
double LocalMinimum(int n, double* x, LocalSearch& search, bool& converged)
{
    converged = false;
    const std::unique_ptr<nlopt_opt_s, void (*)(nlopt_opt)> opt(nlopt_create(NLOPT_LD_SLSQP, unsigned(n)),
                                                                nlopt_destroy);
    if (!opt)
        return std::numeric_limits<double>::infinity();
    double lowerU[maxParameters];
    double upperU[maxParameters];
    for (int i = 0; i < n; ++i) {
        lowerU[i] = 0.0;
        upperU[i] = search.upper[i] > search.lower[i] ? 1.0 : 0.0;
    }
    nlopt_set_lower_bounds(opt.get(), lowerU);
    nlopt_set_upper_bounds(opt.get(), upperU);
    nlopt_set_min_objective(opt.get(), LocalSearchObjective, &search);
    nlopt_set_ftol_rel(opt.get(), 1e-13);
    nlopt_set_xtol_rel(opt.get(), 1e-11);
    nlopt_set_maxeval(opt.get(), localSearchEvaluations);
    double u[maxParameters];
    ToUnitBox(n, x, search.lower, search.upper, u);
    double value = std::numeric_limits<double>::infinity();
    // Whatever the search ends with, u holds its best point.
    const nlopt_result ended = nlopt_optimize(opt.get(), u, &value);
    converged = ended != NLOPT_MAXEVAL_REACHED && ended != NLOPT_MAXTIME_REACHED;
    FromUnitBox(n, u, search.lower, search.upper, x);
    const double reached =
        NestedModelObjective(x, search.lower, search.upper, search.layout, search.data, search.evaluations);
    return std::isnan(reached) ? std::numeric_limits<double>::infinity() : reached;
}

// Radical inverse of i in the given base: a coordinate of the i-th point of a Halton set.
double RadicalInverse(int i, int base)
{
    double inverse = 0.0;
    double digit = 1.0;
    for (; i > 0; i /= base) {
        digit /= base;
        inverse += digit * (i % base);
    }
    return inverse;
}

// Start s of the local searches: the points of a Halton set over the bound box, each twice, the
// second time with its ranges and ratios spread geometrically between their bounds, where short
// ranges and small ratios are as likely as long and large ones.
void InteriorStart(int s, const NestedModelLayout& layout, const double* lower, const double* upper, double* x)
{
    static const int primes[maxParameters] = { 2, 3, 5, 7, 11, 13, 17, 19, 23 };
    Role roles[maxParameters];
    const int n = Roles(layout, roles);
    const int point = s / 2 + 1;
    const bool geometric = s % 2 == 1;
    for (int i = 0; i < n; ++i) {
        const double u = RadicalInverse(point, primes[i]);
        const bool range = (roles[i] == A1 && !IsPower(layout.type1)) || (roles[i] == A2 && !IsPower(layout.type2));
        if (geometric && (range || roles[i] == K1 || roles[i] == K2) && lower[i] > 0.0)
            x[i] = lower[i] * std::pow(upper[i] / lower[i], u);
        else
            x[i] = lower[i] + u * (upper[i] - lower[i]);
    }
}

// The nugget and the contributions enter the model linearly: for given ranges, angles and ratios
// the criterion with the weights 1, N and N / ln h is a least-squares problem in them, which the
// profile below solves exactly inside their bounds.

// The places of the nugget and the contributions in the parameter vector; returns their count.
int LinearSlots(const NestedModelLayout& layout, int* places)
{
    Role roles[maxParameters];
    const int n = Roles(layout, roles);
    int m = 0;
    for (int i = 0; i < n; ++i)
        if (roles[i] == C0 || roles[i] == C1 || roles[i] == C2)
            places[m++] = i;
    return m;
}

// The minimum of beta' A beta - 2 b' beta over lower <= beta <= upper for m <= 3 variables and a
// positive semi-definite A: the solution of the first choice of the variables held on either bound,
// the others free, that meets the conditions of a minimum, or else the best of them (a convex problem
// has its minimum at one of them where the free variables' system is regular). beta holds a start,
// kept where no choice is regular.
void BoundedLeastSquares(int m, const double (*A)[3], const double* b, const double* lower, const double* upper,
                         double* beta)
{
    double diagonal = 0.0;
    for (int i = 0; i < m; ++i)
        diagonal = std::max(diagonal, A[i][i]);
    double best[3];
    for (int i = 0; i < m; ++i)
        best[i] = std::min(std::max(beta[i], lower[i]), upper[i]);
    double bestValue = std::numeric_limits<double>::infinity();
    int states = 1;
    for (int i = 0; i < m; ++i)
        states *= 3;
    for (int state = 0; state < states; ++state) {
        double v[3];
        int free[3];
        int count = 0;
        for (int i = 0, code = state; i < m; ++i, code /= 3) {
            if (code % 3 == 0)
                free[count++] = i;
            else
                v[i] = code % 3 == 1 ? lower[i] : upper[i];
        }
        // The free variables' normal equations, by elimination with partial pivoting.
        double M[3][4];
        for (int r = 0; r < count; ++r) {
            double rhs = b[free[r]];
            for (int j = 0; j < m; ++j) {
                bool isFree = false;
                for (int c = 0; c < count; ++c)
                    isFree = isFree || free[c] == j;
                if (!isFree)
                    rhs -= A[free[r]][j] * v[j];
            }
            for (int c = 0; c < count; ++c)
                M[r][c] = A[free[r]][free[c]];
            M[r][count] = rhs;
        }
        bool regular = true;
        for (int c = 0; c < count && regular; ++c) {
            int pivot = c;
            for (int r = c + 1; r < count; ++r)
                if (std::fabs(M[r][c]) > std::fabs(M[pivot][c]))
                    pivot = r;
            if (!(std::fabs(M[pivot][c]) > 1e-13 * diagonal)) {
                regular = false;
                break;
            }
            for (int k = 0; k <= count; ++k)
                std::swap(M[c][k], M[pivot][k]);
            for (int r = c + 1; r < count; ++r) {
                const double factor = M[r][c] / M[c][c];
                for (int k = c; k <= count; ++k)
                    M[r][k] -= factor * M[c][k];
            }
        }
        if (!regular)
            continue;
        bool feasible = true;
        for (int c = count - 1; c >= 0; --c) {
            double value = M[c][count];
            for (int k = c + 1; k < count; ++k)
                value -= M[c][k] * v[free[k]];
            value /= M[c][c];
            const int i = free[c];
            const double slack = 1e-12 * (upper[i] - lower[i]);
            if (!(value >= lower[i] - slack && value <= upper[i] + slack)) {
                feasible = false;
                break;
            }
            v[i] = std::min(std::max(value, lower[i]), upper[i]);
        }
        if (!feasible)
            continue;
        // Where the variables held on a bound would gain nothing by leaving it, the point meets the
        // conditions of the minimum of a convex problem: it is the minimum.
        bool optimal = true;
        double value = 0.0;
        for (int i = 0; i < m; ++i) {
            double slope = -b[i];
            for (int j = 0; j < m; ++j)
                slope += A[i][j] * v[j];
            value += v[i] * (slope - b[i]);
            bool isFree = false;
            for (int c = 0; c < count; ++c)
                isFree = isFree || free[c] == i;
            const double tolerance = 1e-12 * (std::fabs(b[i]) + diagonal * (std::fabs(lower[i]) + std::fabs(upper[i])));
            if (!isFree && (v[i] == lower[i] ? slope < -tolerance : slope > tolerance))
                optimal = false;
        }
        if (optimal) {
            std::copy(v, v + m, beta);
            return;
        }
        if (value < bestValue) {
            bestValue = value;
            std::copy(v, v + m, best);
        }
    }
    std::copy(best, best + m, beta);
}

// The usable lags of a fit in one list, as the profile reads them, with the weights the profile's
// least-squares problems take: those that depend on the model from the semivariances themselves (at
// least a twentieth of the largest).
struct ProfileLags
{
    std::vector<int> entries;
    std::vector<double> theta;
    std::vector<double> gamma;
    std::vector<double> solveWeight;
    // The weight of the criterion where it does not depend on the model; NaN where it does.
    std::vector<double> weight;
    // 1 beyond the zero lag, where the model has its nugget; 0 below it.
    std::vector<double> beyondZero;

    explicit ProfileLags(const NestedFitData& data)
    {
        const bool byModel = data.lagWeight == 2 || data.lagWeight == 3;
        for (int d = 0; d < data.directions; ++d)
            for (int l = 0; l < data.lagsPerDirection[d]; ++l) {
                const int entry = d + l * data.directions;
                const double h = data.lagDistances ? data.lagDistances[entry] : data.meanDistances[entry];
                if (!(h > 0.0))
                    continue;
                const double g = data.semivariances[entry];
                const double pairs = data.pairCounts[entry];
                entries.push_back(entry);
                theta.push_back(data.directionCentres[d]);
                gamma.push_back(g);
                beyondZero.push_back(h >= zeroLag ? 1.0 : 0.0);
                const double solve = LagWeight(data.lagWeight, pairs, h, std::max(g, 0.05), data.weightFloor);
                solveWeight.push_back(h >= zeroLag && std::isfinite(solve) ? solve : 0.0);
                weight.push_back(byModel ? std::numeric_limits<double>::quiet_NaN()
                                         : LagWeight(data.lagWeight, pairs, h, 0.0, data.weightFloor));
            }
    }
    int Count() const { return int(entries.size()); }
};

// The share of structure s (0 or 1) of x's model at every lag, with unit contribution.
void StructureColumn(int s, const double* x, const NestedModelLayout& layout, const NestedFitData& data,
                     const ProfileLags& lags, double* column)
{
    const NestedModelParameters p = layout.Unpack(x);
    const int type = s == 0 ? layout.type1 : layout.type2;
    const double a = s == 0 ? p.a1 : p.a2;
    const double phi = s == 0 ? p.phi1 : p.phi2;
    const double k = s == 0 ? p.k1 : p.k2;
    for (int i = 0; i < lags.Count(); ++i) {
        const LagDistances h = Distances(data, lags.entries[std::size_t(i)], layout);
        const double r = (s == 0 ? h.first : h.second) * ReductionFactor(lags.theta[std::size_t(i)], phi, k);
        column[i] = lags.beyondZero[std::size_t(i)] * StructureShape(type, r, a);
    }
}

// x's nugget and contributions set to the least-squares ones for the structures' shares at the lags
// (columns[s] for structure s); returns the criterion there.
double SolveLinearPart(double* x, const double* lower, const double* upper, const NestedModelLayout& layout,
                       const NestedFitData& data, const ProfileLags& lags, const double* const* columns)
{
    int places[3];
    const int m = LinearSlots(layout, places);
    Role roles[maxParameters];
    Roles(layout, roles);
    double lo[3], hi[3], beta[3];
    // Each linear variable's column: the nugget's is 1 beyond the zero lag.
    const double* column[3];
    for (int k = 0; k < m; ++k) {
        lo[k] = lower[places[k]];
        hi[k] = upper[places[k]];
        beta[k] = x[places[k]];
        const Role role = roles[places[k]];
        column[k] = role == C1 ? columns[0] : role == C2 ? columns[1] : lags.beyondZero.data();
    }
    const int count = lags.Count();
    if (m > 0) {
        double A[3][3] = {};
        double b[3] = {};
        for (int i = 0; i < count; ++i) {
            const double weight = lags.solveWeight[std::size_t(i)];
            const double gamma = lags.gamma[std::size_t(i)];
            for (int k = 0; k < m; ++k) {
                const double wc = weight * column[k][i];
                b[k] += wc * gamma;
                for (int j = 0; j <= k; ++j)
                    A[k][j] += wc * column[j][i];
            }
        }
        for (int k = 0; k < m; ++k)
            for (int j = k + 1; j < m; ++j)
                A[k][j] = A[j][k];
        BoundedLeastSquares(m, A, b, lo, hi, beta);
    }
    for (int k = 0; k < m; ++k)
        x[places[k]] = beta[k];
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        double value = 0.0;
        for (int k = 0; k < m; ++k)
            value += beta[k] * column[k][i];
        const double residual = lags.gamma[std::size_t(i)] - value;
        double weight = lags.weight[std::size_t(i)];
        if (std::isnan(weight)) {
            const int entry = lags.entries[std::size_t(i)];
            const double h = data.lagDistances ? data.lagDistances[entry] : data.meanDistances[entry];
            weight = LagWeight(data.lagWeight, data.pairCounts[entry], h, value, data.weightFloor);
        }
        sum += weight * residual * residual;
    }
    return std::isnan(sum) ? std::numeric_limits<double>::infinity() : sum;
}

// The grid of the profile over the ranges (and angles and ratios): per structure of one direction
// class its ranges alone, fine enough to see each basin of the criterion; with more classes the
// range, angle and ratio of one structure on a coarser grid, and those of two at the points of a
// Halton set. The ranges and ratios are spread geometrically between positive bounds.
constexpr int profileSingleRanges = 300;
constexpr int profilePairRanges = 48;
constexpr int profileAnisotropicRanges = 24;
constexpr int profileAngles = 12;
constexpr int profileRatios = 8;
constexpr int profileHaltonPoints = 2048;
// The lowest grid points among their neighbours that the local search polishes.
constexpr int profilePolishes = 10;

bool SpreadGeometrically(Role role, const NestedModelLayout& layout, double lower, double upper)
{
    const bool range = (role == A1 && !IsPower(layout.type1)) || (role == A2 && !IsPower(layout.type2));
    return (range || role == K1 || role == K2) && lower > 0.0 && upper > lower;
}

double GridValue(double t, Role role, const NestedModelLayout& layout, double lower, double upper)
{
    if (SpreadGeometrically(role, layout, lower, upper))
        return std::min(std::max(lower * std::pow(upper / lower, t), lower), upper);
    return std::min(std::max(lower + t * (upper - lower), lower), upper);
}

// The starts of the local searches from the profile: the grid points lowest among their neighbours,
// best first, each with its least-squares nugget and contributions.
std::vector<std::vector<double>> ProfileStarts(const double* lower, const double* upper,
                                               const NestedModelLayout& layout, const NestedFitData& data,
                                               int& evaluations)
{
    static const int primes[6] = { 2, 3, 5, 7, 11, 13 };
    Role roles[maxParameters];
    const int n = Roles(layout, roles);
    int axes[maxParameters];
    int dims = 0;
    for (int i = 0; i < n; ++i)
        if (roles[i] != C0 && roles[i] != C1 && roles[i] != C2)
            axes[dims++] = i;
    const bool halton = dims > 3;
    int counts[maxParameters];
    for (int k = 0; k < dims; ++k) {
        const Role role = roles[axes[k]];
        if (dims == 1)
            counts[k] = profileSingleRanges;
        else if (dims == 2)
            counts[k] = profilePairRanges;
        else
            counts[k] = role == Phi1 || role == Phi2 ? profileAngles
                        : role == K1 || role == K2   ? profileRatios
                                                     : profileAnisotropicRanges;
    }
    int points = 1;
    for (int k = 0; k < dims; ++k)
        points *= counts[k];
    if (halton)
        points = profileHaltonPoints;

    const ProfileLags lags(data);
    const std::size_t count = std::size_t(lags.Count());
    // The nonlinear parameters of grid point index.
    auto place = [&](int index, double* x) {
        for (int i = 0; i < n; ++i)
            x[i] = lower[i];
        for (int k = 0, rest = index; k < dims; ++k) {
            const int i = axes[k];
            double t;
            if (halton) {
                t = RadicalInverse(index + 1, primes[k]);
            } else {
                t = counts[k] > 1 ? double(rest % counts[k]) / double(counts[k] - 1) : 0.0;
                rest /= counts[k];
            }
            x[i] = GridValue(t, roles[i], layout, lower[i], upper[i]);
        }
    };
    // With one direction class and two structures each axis holds one structure's range: its shares
    // are worked out once per grid value.
    const bool separable = !halton && dims == 2;
    std::vector<double> axisColumns[2];
    if (separable) {
        for (int s = 0; s < 2; ++s) {
            axisColumns[s].resize(count * std::size_t(counts[s]));
            for (int position = 0; position < counts[s]; ++position) {
                double x[maxParameters];
                place(s == 0 ? position : position * counts[0], x);
                StructureColumn(s, x, layout, data, lags, &axisColumns[s][std::size_t(position) * count]);
            }
        }
    }
    std::vector<double> own[2] = { std::vector<double>(count), std::vector<double>(count) };
    auto solve = [&](int index, double* x) {
        place(index, x);
        const double* columns[2] = { own[0].data(), own[1].data() };
        if (separable) {
            columns[0] = &axisColumns[0][std::size_t(index % counts[0]) * count];
            columns[1] = &axisColumns[1][std::size_t(index / counts[0]) * count];
        } else {
            for (int s = 0; s < layout.structureCount; ++s)
                StructureColumn(s, x, layout, data, lags, own[s].data());
        }
        return SolveLinearPart(x, lower, upper, layout, data, lags, columns);
    };
    std::vector<double> values(static_cast<std::size_t>(points));
    for (int index = 0; index < points; ++index) {
        double x[maxParameters];
        ++evaluations;
        values[std::size_t(index)] = solve(index, x);
    }
    // A point of the regular grid is kept when no neighbour along an axis is lower.
    auto lowest = [&](int index) {
        if (halton)
            return true;
        for (int k = 0, stride = 1; k < dims; stride *= counts[k], ++k) {
            const int position = index / stride % counts[k];
            if (position > 0 && values[std::size_t(index - stride)] < values[std::size_t(index)])
                return false;
            if (position + 1 < counts[k] && values[std::size_t(index + stride)] < values[std::size_t(index)])
                return false;
        }
        return true;
    };
    std::vector<int> order(static_cast<std::size_t>(points));
    for (int index = 0; index < points; ++index)
        order[std::size_t(index)] = index;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return values[std::size_t(a)] < values[std::size_t(b)]; });
    std::vector<std::vector<double>> starts;
    for (int index : order) {
        if (int(starts.size()) >= profilePolishes || !std::isfinite(values[std::size_t(index)]))
            break;
        if (!lowest(index))
            continue;
        std::vector<double> x(static_cast<std::size_t>(n));
        solve(index, x.data());
        starts.push_back(x);
    }
    return starts;
}

// A local search ends within its tolerance of a bound where the minimum lies on it: each parameter
// that near its bound is put on it where that does not raise the criterion.
void SnapToBounds(int n, double* x, double& value, LocalSearch& search)
{
    if (!std::isfinite(value))
        return;
    for (int i = 0; i < n; ++i) {
        const double width = search.upper[i] - search.lower[i];
        double bound;
        if (std::fabs(x[i] - search.lower[i]) <= boundSnap * width)
            bound = search.lower[i];
        else if (std::fabs(search.upper[i] - x[i]) <= boundSnap * width)
            bound = search.upper[i];
        else
            continue;
        if (bound == x[i])
            continue;
        const double kept = x[i];
        x[i] = bound;
        const double snapped =
            NestedModelObjective(x, search.lower, search.upper, search.layout, search.data, search.evaluations);
        if (snapped <= value * (1.0 + 1e-14))
            value = std::min(value, snapped);
        else
            x[i] = kept;
    }
}

// Local searches from the simplex's point, from points spread over the bounds and from the best
// points of the profile: x and objective take the best of them where it lowers the simplex's
// criterion by more than restartGain, so that the point of a simplex that reached the minimum stays
// as it is; converged then tells whether that search ended before its evaluation limit.
void ImproveOnSimplex(const double* lower, const double* upper, const NestedModelLayout& layout,
                      const NestedFitData& data, double* x, double& objective, int& evaluations, bool& converged)
{
    const int n = layout.ParameterCount();
    LocalSearch search { lower, upper, layout, data };
    double best[maxParameters];
    double bestValue = std::numeric_limits<double>::infinity();
    bool bestConverged = false;
    auto polish = [&](double* start) {
        bool ended = false;
        const double value = LocalMinimum(n, start, search, ended);
        if (value < bestValue) {
            bestValue = value;
            bestConverged = ended;
            std::copy(start, start + n, best);
        }
    };
    // Start -1 is the simplex's point.
    for (int s = -1; s < interiorStarts; ++s) {
        double start[maxParameters];
        if (s < 0)
            std::copy(x, x + n, start);
        else
            InteriorStart(s, layout, lower, upper, start);
        polish(start);
    }
    for (std::vector<double>& start : ProfileStarts(lower, upper, layout, data, search.evaluations))
        polish(start.data());
    const double infinity = std::numeric_limits<double>::infinity();
    if (bestValue < objective * (1.0 - restartGain) || (bestValue < infinity && !(objective < infinity))) {
        std::copy(best, best + n, x);
        objective = bestValue;
        converged = bestConverged;
    } else if (bestConverged && bestValue <= objective * (1.0 + restartGain)) {
        // A search that ended on its own reached the simplex's value.
        converged = true;
    }
    SnapToBounds(n, x, objective, search);
    evaluations = search.evaluations;
}

} // namespace

NestedFitResult FitNestedModel(int directions, int maxLags, const double* directionCentres, int structureCount,
                               const int* types, int lagWeight, const double* pairCounts, const double* meanDistances,
                               const double* semivariances, bool fitNugget, int maxEvaluations)
{
    NestedFitResult result;
    result.objective = std::numeric_limits<double>::infinity();
    const std::size_t cells = std::size_t(std::max(directions, 0)) * std::size_t(std::max(maxLags, 0));
    std::vector<double> counts(cells), distances(cells), scaledDistances(cells), gammas(cells);
    std::vector<int> lagsPerDirection(std::size_t(std::max(directions, 0)), 0);
    // The largest finite values the fit takes: its bounds reach 4.5 times the largest distance and
    // its contributions 3 times the largest semivariance.
    const double largest = std::numeric_limits<double>::max() / 8.0;
    double hmin = std::numeric_limits<double>::infinity();
    double hmax = 0.0;
    double gmin = std::numeric_limits<double>::infinity();
    double gmax = 0.0;
    int usable = 0;
    for (int d = 0; d < directions; ++d) {
        int kept = 0;
        for (int l = 0; l < maxLags; ++l) {
            const std::size_t from = std::size_t(d) + std::size_t(l) * directions;
            if (!(pairCounts[from] > 0.0 && pairCounts[from] <= largest) || !(meanDistances[from] > 0.0)
                || !(meanDistances[from] <= largest) || !(std::fabs(semivariances[from]) <= largest))
                continue;
            const std::size_t to = std::size_t(d) + std::size_t(kept) * directions;
            counts[to] = pairCounts[from];
            distances[to] = meanDistances[from];
            gammas[to] = std::max(semivariances[from], 0.0);
            hmin = std::min(hmin, distances[to]);
            hmax = std::max(hmax, distances[to]);
            gmin = std::min(gmin, gammas[to]);
            gmax = std::max(gmax, gammas[to]);
            ++kept;
        }
        lagsPerDirection[std::size_t(d)] = kept;
        usable += kept;
    }
    // N / ln h is negative at a mean lag below 1 and infinite at 1: no criterion to minimise.
    if (usable == 0 || ((lagWeight < 1 || lagWeight > 4) && !(hmin > 1.0)))
        return result;
    const double scale = gmax;
    const double smallestSemivariance = gmin;
    if (scale != 0.0) {
        for (int d = 0; d < directions; ++d)
            for (int l = 0; l < lagsPerDirection[std::size_t(d)]; ++l)
                gammas[std::size_t(d) + std::size_t(l) * directions] /= scale;
        gmin /= scale;
    }
    // The search reads distances, and works on ranges, in units of the largest lag: its steps and
    // its bounds are then the same whatever the unit of the data's distances. The distances are kept
    // to 40 significant bits, so that the same lags in another unit, whose products with the unit
    // were rounded, come out bit for bit the same and the search takes the very same steps.
    auto inLargestLags = [hmax](double h) {
        int exponent = 0;
        const double mantissa = std::frexp(h / hmax, &exponent);
        return std::ldexp(std::nearbyint(std::ldexp(mantissa, 40)), exponent - 40);
    };
    for (std::size_t i = 0; i < cells; ++i)
        scaledDistances[i] = distances[i] > 0.0 ? inLargestLags(distances[i]) : 0.0;
    const LagRange range { std::max(inLargestLags(hmin), std::numeric_limits<double>::min()), 1.0, gmin, hmax };

    NestedModelLayout layout;
    layout.structureCount = structureCount == 2 ? 2 : 1;
    layout.type1 = types[0];
    layout.type2 = layout.structureCount == 2 ? types[1] : types[0];
    layout.anisotropic = directions > 1;
    layout.fitNugget = fitNugget;
    double lower[maxParameters];
    double upper[maxParameters];
    Bounds(layout, range, lower, upper);

    NestedFitData data;
    data.directions = directions;
    data.lagsPerDirection = lagsPerDirection.data();
    data.directionCentres = directionCentres;
    data.pairCounts = counts.data();
    data.meanDistances = scaledDistances.data();
    data.lagDistances = distances.data();
    data.semivariances = gammas.data();
    data.lagWeight = lagWeight;
    // The semivariances are in units of the largest one, of the order of the data's variance.
    data.weightFloor = 1e-12;

    double x[maxParameters];
    SimplexMinimize(lower, upper, layout, data, maxEvaluations, x, result.objective, result.evaluations,
                    &result.converged);
    ImproveOnSimplex(lower, upper, layout, data, x, result.objective, result.restartEvaluations, result.converged);
    if (!(result.objective < std::numeric_limits<double>::infinity())) {
        // No point inside the bounds has a finite criterion: nothing was fitted.
        result.objective = std::numeric_limits<double>::infinity();
        result.converged = false;
        return result;
    }
    const NestedModelParameters p = layout.Unpack(x);
    result.nugget = p.c0 * scale;
    // With a power structure the nugget's bound, twice the smallest semivariance, holds in the data's
    // unit too, where the quotient of the smallest and largest semivariance is below the smallest
    // normal doubles.
    if (IsPower(layout.type1) || (layout.structureCount == 2 && IsPower(layout.type2)))
        result.nugget = std::min(result.nugget, 2.0 * smallestSemivariance);
    const double as[2] = { p.a1, p.a2 };
    const double phis[2] = { p.phi1, p.phi2 };
    const double ks[2] = { p.k1, p.k2 };
    const double cs[2] = { p.c1, p.c2 };
    const int typesUsed[2] = { layout.type1, layout.type2 };
    for (int s = 0; s < layout.structureCount; ++s) {
        const double a = IsPower(typesUsed[s]) ? as[s] : as[s] * hmax;
        result.contributions[s] = cs[s] * scale;
        result.angles[s] = phis[s];
        result.minRanges[s] = a / ks[s];
        result.maxRanges[s] = a;
    }
    // A slope bound of 2 over a largest lag near the smallest doubles, times the largest
    // semivariance, can pass the largest double: no finite model was fitted.
    bool finite = std::isfinite(result.nugget);
    for (int s = 0; s < layout.structureCount; ++s)
        finite = finite && std::isfinite(result.contributions[s]) && std::isfinite(result.minRanges[s])
                 && std::isfinite(result.maxRanges[s]);
    if (!finite) {
        NestedFitResult nothing;
        nothing.objective = std::numeric_limits<double>::infinity();
        nothing.evaluations = result.evaluations;
        nothing.restartEvaluations = result.restartEvaluations;
        result = nothing;
    }
    return result;
}

namespace {

VariogramBasicModel FittedStructure(int type, const NestedFitResult& fit, int s)
{
    return VariogramBasicModel(VariogramBasicModel::ModelType(type), fit.contributions[s], fit.angles[s],
                               fit.minRanges[s], fit.maxRanges[s]);
}

VariogramBasicModel NuggetStructure(double contribution)
{
    return VariogramBasicModel(VariogramBasicModel::Nugget, contribution, 0.0, 0.0, 0.0);
}

NestedFitResult Fit(const FitArrays& arrays, int structureCount, const int* types, int lagWeight, bool fitNugget)
{
    return FitNestedModel(arrays.directions, arrays.lags, arrays.directionCentres.constData(), structureCount, types,
                          lagWeight, arrays.pairCounts.constData(), arrays.meanDistances.constData(),
                          arrays.semivariances.constData(), fitNugget, defaultMaxEvaluations);
}

// Notes a fit that stopped at its evaluation limit; true, with the model reset to the fit's nugget
// alone, when the fit is strictly better than the best so far (the earlier candidate wins ties).
bool TakeIfBetter(const NestedFitResult& fit, bool fitNugget, double& best, VariogramModelAtT& model,
                  bool& notConverged)
{
    if (!fit.converged)
        notConverged = true;
    if (!(fit.objective < best))
        return false;
    best = fit.objective;
    model.basicModels.clear();
    if (fitNugget)
        model.basicModels.append(NuggetStructure(fit.nugget));
    return true;
}

} // namespace

double FitBestSingleStructure(const FitArrays& arrays, bool fitNugget, int lagWeight, const QVector<int>& types,
                              VariogramModelAtT& model, bool& notConverged)
{
    double best = std::numeric_limits<double>::infinity();
    for (int type : types) {
        if (!Fittable(type))
            continue;
        const NestedFitResult fit = Fit(arrays, 1, &type, lagWeight, fitNugget);
        if (TakeIfBetter(fit, fitNugget, best, model, notConverged))
            model.basicModels.append(FittedStructure(type, fit, 0));
    }
    return best;
}

QVector<VariogramBasicModel> StructuresByRange(const int types[2], const NestedFitResult& fit)
{
    const int shorter = fit.minRanges[1] < fit.minRanges[0] ? 1 : 0;
    return { FittedStructure(types[shorter], fit, shorter), FittedStructure(types[1 - shorter], fit, 1 - shorter) };
}

double FitBestTwoStructures(const FitArrays& arrays, bool fitNugget, int lagWeight, const QVector<int>& firstTypes,
                            const QVector<int>& secondTypes, VariogramModelAtT& model, bool& notConverged)
{
    double best = std::numeric_limits<double>::infinity();
    for (int first : firstTypes) {
        for (int second : secondTypes) {
            if (!Fittable(first) || !Fittable(second))
                continue;
            const int types[2] = { first, second };
            const NestedFitResult fit = Fit(arrays, 2, types, lagWeight, fitNugget);
            if (TakeIfBetter(fit, fitNugget, best, model, notConverged))
                model.basicModels.append(StructuresByRange(types, fit));
        }
    }
    return best;
}

VariogramModelAtT CalculateBestModel(int mode, const EmpiricalVariogram& empirical, bool fitNugget, int lagWeight,
                                     const QVector<int>& firstTypes, const QVector<int>& secondTypes, double nugget,
                                     VariogramFitReport* report)
{
    VariogramFitReport own;
    VariogramFitReport& status = report ? *report : own;
    status = VariogramFitReport();
    status.objective = std::numeric_limits<double>::infinity();

    const int directions = empirical.angles.size();
    const int lags = empirical.bins.size();
    const int cells = directions * lags;
    qint64 pairs = 0;
    for (int count : empirical.binCounts)
        pairs += count;
    if (pairs < 2) {
        status.outcome = VariogramFitReport::TooFewPairs;
        return {};
    }
    // Bins and values of another variogram than the classes describe fit nothing.
    if (cells == 0 || empirical.values.size() != cells || empirical.binCounts.size() != cells) {
        status.outcome = VariogramFitReport::NoLagDistance;
        return {};
    }

    FitArrays arrays;
    arrays.directions = directions;
    arrays.lags = lags;
    for (const QPair<double, double>& angle : empirical.angles)
        arrays.directionCentres.append(0.5 * (angle.first + angle.second));
    arrays.pairCounts.resize(cells);
    arrays.meanDistances.resize(cells);
    arrays.semivariances.resize(cells);
    bool anyDistance = false;
    bool lagBelowOne = false;
    bool anySemivariance = false;
    for (int d = 0; d < directions; ++d) {
        for (int l = 0; l < lags; ++l) {
            const int from = d * lags + l;
            const int to = d + l * directions;
            const QPair<double, double>& value = empirical.values.at(from);
            arrays.pairCounts[to] = empirical.binCounts.at(from);
            arrays.meanDistances[to] = value.first;
            arrays.semivariances[to] = fitNugget ? value.second : value.second - nugget;
            anyDistance = anyDistance || value.first > 0.0;
            if (empirical.binCounts.at(from) > 0 && value.first > 0.0 && value.first <= 1.0)
                lagBelowOne = true;
            if (empirical.binCounts.at(from) > 0 && value.first > 0.0 && arrays.semivariances[to] > 0.0)
                anySemivariance = true;
        }
    }
    if (!anyDistance) {
        status.outcome = VariogramFitReport::NoLagDistance;
        return {};
    }
    // N / ln h turns negative at a mean lag of 1 or less and infinite at 1: the search would reward residuals.
    if ((lagWeight < 1 || lagWeight > 4) && lagBelowOne) {
        status.outcome = VariogramFitReport::LagWeightRefused;
        return {};
    }

    // With every semivariance at 0 the fit's contributions all come back as 0: no valid model.
    if (!anySemivariance) {
        status.outcome = VariogramFitReport::NoSemivariance;
        return {};
    }

    VariogramModelAtT model;
    double objective = std::numeric_limits<double>::infinity();
    bool singleNotConverged = false;
    bool twoNotConverged = false;
    if (mode == 1) {
        objective = FitBestSingleStructure(arrays, fitNugget, lagWeight, firstTypes, model, singleNotConverged);
    } else if (mode == 2) {
        objective = FitBestTwoStructures(arrays, fitNugget, lagWeight, firstTypes, secondTypes, model, twoNotConverged);
    } else if (mode == 3) {
        VariogramModelAtT single;
        VariogramModelAtT two;
        const double singleObjective =
            FitBestSingleStructure(arrays, fitNugget, lagWeight, firstTypes, single, singleNotConverged);
        const double twoObjective =
            FitBestTwoStructures(arrays, fitNugget, lagWeight, firstTypes, firstTypes, two, twoNotConverged);
        const bool takeTwo = twoObjective <= singleObjective;
        model = takeTwo ? two : single;
        objective = takeTwo ? twoObjective : singleObjective;
    }
    status.unconvergedSearches = int(singleNotConverged) + int(twoNotConverged);
    // A contribution or range that rounds to 0 (semivariances or distances near the smallest
    // doubles) leaves no valid model either.
    if (!model.isValid()) {
        status.unconvergedSearches = std::max(status.unconvergedSearches, 1);
        objective = std::numeric_limits<double>::infinity();
    }
    if (!(objective < std::numeric_limits<double>::infinity())) {
        status.outcome = VariogramFitReport::NothingFitted;
        return {};
    }
    status.outcome = VariogramFitReport::Fitted;
    status.objective = objective;
    if (!fitNugget)
        model.basicModels.prepend(NuggetStructure(nugget));
    return model;
}

VariogramBounds LagBins(int count, double lag, double tolerance)
{
    const double half = lag * 0.5;
    const bool joined = tolerance == half || tolerance == QString::number(half, 'g', 6).toDouble();
    VariogramBounds bins;
    for (int i = 0; i < count; ++i)
        bins.append({ i * lag, joined ? (i + 1) * lag : i * lag + 2.0 * tolerance });
    return bins;
}

} // namespace VariogramFunctions
