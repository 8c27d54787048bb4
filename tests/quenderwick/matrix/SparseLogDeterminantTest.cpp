#include "RookLattice.h"
#include "SparseLogDeterminant.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const double Pi = std::acos(-1.0);

// The lower triangle of the path graph's adjacency on n nodes: 1 between i and i + 1.
std::vector<SparseSymmetricEntry> PathEntries(int n)
{
    std::vector<SparseSymmetricEntry> entries;
    for (int i = 0; i + 1 < n; ++i)
        entries.push_back({ i + 1, i, 1.0 });
    return entries;
}

// D^-1/2 A D^-1/2 for the path's adjacency A and its degrees D: the symmetric similar form of the
// row-standardised path W = D^-1 A.
std::vector<SparseSymmetricEntry> StandardisedPathEntries(int n)
{
    auto degree = [n](int i) { return (i == 0 || i == n - 1) ? 1.0 : 2.0; };
    std::vector<SparseSymmetricEntry> entries;
    for (int i = 0; i + 1 < n; ++i)
        entries.push_back({ i + 1, i, 1.0 / std::sqrt(degree(i) * degree(i + 1)) });
    return entries;
}

double SumOfLogs(const std::vector<double>& eigenvalues, double rho)
{
    double sum = 0.0;
    for (double lambda : eigenvalues)
        sum += std::log1p(-rho * lambda);
    return sum;
}

// The path's adjacency on n nodes has the eigenvalues 2 cos(k pi / (n + 1)), k = 1 .. n.
std::vector<double> PathEigenvalues(int n)
{
    std::vector<double> values;
    for (int k = 1; k <= n; ++k)
        values.push_back(2.0 * std::cos(k * Pi / (n + 1)));
    return values;
}

// The m by m rook lattice: 2 cos(i pi / (m + 1)) + 2 cos(j pi / (m + 1)), i, j = 1 .. m.
std::vector<double> RookEigenvalues(int m)
{
    std::vector<double> values;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= m; ++j)
            values.push_back(2.0 * std::cos(i * Pi / (m + 1)) + 2.0 * std::cos(j * Pi / (m + 1)));
    return values;
}

// The random walk on the path of n >= 2 nodes (W = D^-1 A) has the eigenvalues cos(k pi / (n - 1)),
// k = 0 .. n - 1.
std::vector<double> StandardisedPathEigenvalues(int n)
{
    std::vector<double> values;
    for (int k = 0; k < n; ++k)
        values.push_back(std::cos(k * Pi / (n - 1)));
    return values;
}

// d/drho log det(I - rho S) = -sum of lambda / (1 - rho lambda).
double SlopeOfLogs(const std::vector<double>& eigenvalues, double rho)
{
    double sum = 0.0;
    for (double lambda : eigenvalues)
        sum -= lambda / (1.0 - rho * lambda);
    return sum;
}

double Largest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

double Smallest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void ExpectRelativelyNear(double expected, double actual, const std::string& what)
{
    EXPECT_NEAR(expected, actual, 1e-9 * std::abs(expected) + 1e-14) << what;
}

struct GraphCase
{
    std::string name;
    int n;
    std::vector<SparseSymmetricEntry> entries;
    std::vector<double> eigenvalues;
};

std::vector<GraphCase> GraphCases()
{
    std::vector<GraphCase> cases;
    for (int n : { 2, 5, 30 })
        cases.push_back({ "path " + std::to_string(n), n, PathEntries(n), PathEigenvalues(n) });
    for (int m : { 3, 7 })
        cases.push_back({ "rook " + std::to_string(m), m * m, RookEntries(m), RookEigenvalues(m) });
    for (int n : { 2, 3, 40 })
        cases.push_back({ "standardised path " + std::to_string(n), n, StandardisedPathEntries(n),
                          StandardisedPathEigenvalues(n) });
    // A diagonal of 0.5, and one neighbour pair given as two halves that add up: A + 0.5 I.
    std::vector<SparseSymmetricEntry> shifted = PathEntries(6);
    for (int i = 0; i < 6; ++i)
        shifted.push_back({ i, i, 0.5 });
    shifted[2].value = 0.25;
    shifted.push_back({ shifted[2].row, shifted[2].column, 0.75 });
    std::vector<double> shiftedValues = PathEigenvalues(6);
    for (double& v : shiftedValues)
        v += 0.5;
    cases.push_back({ "path 6 plus half the identity", 6, shifted, shiftedValues });
    return cases;
}

} // namespace

TEST(SparseLogDeterminant, MatchesTheClosedFormInsideThePositiveDefiniteRange)
{
    for (const GraphCase& graph : GraphCases()) {
        SparseLogDeterminant logDet(graph.n, graph.entries);
        EXPECT_EQ(graph.n, logDet.Size());
        // I - rho S is positive definite for 1 / smallest < rho < 1 / largest eigenvalue; every
        // case has eigenvalues of both signs.
        const double upper = 1.0 / Largest(graph.eigenvalues);
        const double lower = 1.0 / Smallest(graph.eigenvalues);
        for (double fraction : { 0.999, 0.9, 0.5, 0.01 }) {
            for (double rho : { fraction * upper, fraction * lower }) {
                const std::optional<double> value = logDet.LogDet(rho);
                ASSERT_TRUE(value.has_value()) << graph.name << " at rho " << rho;
                ExpectRelativelyNear(SumOfLogs(graph.eigenvalues, rho), *value,
                                     graph.name + " at rho " + std::to_string(rho));
            }
        }
        const std::optional<double> atZero = logDet.LogDet(0.0);
        ASSERT_TRUE(atZero.has_value()) << graph.name;
        EXPECT_EQ(0.0, *atZero) << graph.name;
    }
}

// The small cases factorise in CHOLMOD's simplicial L D L' form, the lattice of 10,000 cells in its
// supernodal L L' form: the inverse's entries are read from both layouts.
TEST(SparseLogDeterminant, EvaluatesTheSlopeOfTheClosedForm)
{
    std::vector<GraphCase> cases = GraphCases();
    cases.push_back({ "rook 100", 100 * 100, RookEntries(100), RookEigenvalues(100) });
    for (const GraphCase& graph : cases) {
        SparseLogDeterminant logDet(graph.n, graph.entries);
        const double upper = 1.0 / Largest(graph.eigenvalues);
        const double lower = 1.0 / Smallest(graph.eigenvalues);
        for (double fraction : { 0.999, 0.5, 0.01 }) {
            for (double rho : { fraction * upper, fraction * lower }) {
                const std::optional<SparseLogDeterminant::Evaluation> at = logDet.Evaluate(rho);
                ASSERT_TRUE(at.has_value()) << graph.name << " at rho " << rho;
                const std::string what = graph.name + " at rho " + std::to_string(rho);
                ExpectRelativelyNear(SumOfLogs(graph.eigenvalues, rho), at->logDet, what);
                ExpectRelativelyNear(SlopeOfLogs(graph.eigenvalues, rho), at->slope, what);
            }
        }
        // At 0 the slope is -tr S, from S's diagonal entries (the eigenvalues' sum in floating
        // point is only near it).
        double trace = 0.0;
        for (const SparseSymmetricEntry& e : graph.entries)
            trace += e.row == e.column ? e.value : 0.0;
        const std::optional<SparseLogDeterminant::Evaluation> atZero = logDet.Evaluate(0.0);
        ASSERT_TRUE(atZero.has_value()) << graph.name;
        EXPECT_NEAR(-trace, atZero->slope, 1e-14 * graph.n) << graph.name << " at 0";
        EXPECT_FALSE(logDet.Evaluate(1.01 * upper).has_value()) << graph.name;
        EXPECT_FALSE(logDet.Evaluate(std::numeric_limits<double>::quiet_NaN()).has_value()) << graph.name;
    }
}

TEST(SparseLogDeterminant, OneByOneZeroMatrixHasLogDeterminantZeroEverywhere)
{
    SparseLogDeterminant logDet(1, {});
    for (double rho : { -1e6, -1.0, 0.0, 0.5, 1e6 }) {
        const std::optional<double> value = logDet.LogDet(rho);
        ASSERT_TRUE(value.has_value()) << rho;
        EXPECT_EQ(0.0, *value) << rho;
    }
}

TEST(SparseLogDeterminant, FailsOutsideThePositiveDefiniteRangeAndRecoversInside)
{
    // The path on 5 nodes: eigenvalues +-sqrt(3), +-1, 0, so the range is |rho| < 1 / sqrt(3).
    const double bound = 1.0 / std::sqrt(3.0);
    // The rook lattice 100 by 100 has enough fill for CHOLMOD to factorise it supernodally, the path
    // simplicially.
    const int m = 100;
    const double rookBound = 1.0 / Largest(RookEigenvalues(m));
    struct Case
    {
        std::string name;
        SparseLogDeterminant logDet;
        double bound;
        std::vector<double> eigenvalues;
    };
    std::vector<Case> cases;
    cases.push_back({ "path 5", SparseLogDeterminant(5, PathEntries(5)), bound, PathEigenvalues(5) });
    cases.push_back({ "rook 100", SparseLogDeterminant(m * m, RookEntries(m)), rookBound, RookEigenvalues(m) });
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    for (Case& c : cases) {
        for (double rho : { 1.01 * c.bound, -1.01 * c.bound, 2.0 * c.bound, 100.0, -100.0, nan, infinity, -infinity }) {
            EXPECT_FALSE(c.logDet.LogDet(rho).has_value()) << c.name << " at rho " << rho;
            // A failed rho leaves the instance ready for the next one.
            const std::optional<double> inside = c.logDet.LogDet(0.5 * c.bound);
            ASSERT_TRUE(inside.has_value()) << c.name << " after rho " << rho;
            ExpectRelativelyNear(SumOfLogs(c.eigenvalues, 0.5 * c.bound), *inside, c.name);
        }
    }
}

TEST(SparseLogDeterminant, AnalysesOnceAndFactorisesEachRhoInTheSameMemory)
{
    // The path's tridiagonal matrix has no fill: its factor holds n diagonal and n - 1 lower entries.
    const int n = 50;
    SparseLogDeterminant path(n, PathEntries(n));
    EXPECT_EQ(2.0 * n - 1.0, path.GetStatistics().factorEntries);

    const int m = 20;
    SparseLogDeterminant rook(m * m, RookEntries(m));
    const double bound = 1.0 / Largest(RookEigenvalues(m));
    ASSERT_TRUE(rook.LogDet(0.1 * bound).has_value());
    const SparseLogDeterminant::Statistics afterFirst = rook.GetStatistics();
    EXPECT_GT(afterFirst.factorEntries, 2.0 * m * m);
    for (double fraction : { 0.3, -0.6, 0.9, -0.95, 0.2 }) {
        const std::optional<double> value = rook.LogDet(fraction * bound);
        ASSERT_TRUE(value.has_value()) << fraction;
        // The same value as an instance made for this rho alone.
        SparseLogDeterminant fresh(m * m, RookEntries(m));
        EXPECT_DOUBLE_EQ(*fresh.LogDet(fraction * bound), *value) << fraction;
        const SparseLogDeterminant::Statistics statistics = rook.GetStatistics();
        EXPECT_EQ(afterFirst.factorEntries, statistics.factorEntries) << fraction;
        EXPECT_EQ(afterFirst.bytesInUse, statistics.bytesInUse) << fraction;
    }
}

TEST(SparseLogDeterminant, MovedInstanceKeepsItsFactorisation)
{
    SparseLogDeterminant first(5, PathEntries(5));
    SparseLogDeterminant moved(std::move(first));
    ExpectRelativelyNear(SumOfLogs(PathEigenvalues(5), 0.3), *moved.LogDet(0.3), "moved");
    SparseLogDeterminant assigned(2, PathEntries(2));
    assigned = std::move(moved);
    EXPECT_EQ(5, assigned.Size());
    ExpectRelativelyNear(SumOfLogs(PathEigenvalues(5), -0.4), *assigned.LogDet(-0.4), "assigned");
}

TEST(SparseLogDeterminant, RejectsEntriesOutsideTheLowerTriangle)
{
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        { "no rows", [] { SparseLogDeterminant(0, {}); } },
        { "above the diagonal", [] { SparseLogDeterminant(3, { { 0, 1, 1.0 } }); } },
        { "row outside", [] { SparseLogDeterminant(3, { { 3, 0, 1.0 } }); } },
        { "negative column", [] { SparseLogDeterminant(3, { { 1, -1, 1.0 } }); } },
    };
    for (const auto& [name, make] : cases)
        EXPECT_THROW(make(), velt_error) << name;
}

TEST(SparseLogDeterminant, RookLatticeOfTenThousandCells)
{
    const int m = 100;
    const std::vector<double> eigenvalues = RookEigenvalues(m);
    const double bound = 1.0 / Largest(eigenvalues);

    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::duration<double, std::milli>;
    const Clock::time_point start = Clock::now();
    SparseLogDeterminant logDet(m * m, RookEntries(m));
    const double analysisMs = Ms(Clock::now() - start).count();
    const std::vector<double> fractions = { 0.9, 0.5, 0.1, -0.5, -0.9 };
    double factorisationMs = 0.0;
    for (double fraction : fractions) {
        const Clock::time_point before = Clock::now();
        const std::optional<double> value = logDet.LogDet(fraction * bound);
        factorisationMs += Ms(Clock::now() - before).count();
        ASSERT_TRUE(value.has_value()) << fraction;
        ExpectRelativelyNear(SumOfLogs(eigenvalues, fraction * bound), *value,
                             "rho " + std::to_string(fraction * bound));
    }
    std::printf("n = %d: analysis %.1f ms, %.2f ms per log-determinant, factor entries %.0f\n", m * m, analysisMs,
                factorisationMs / fractions.size(), logDet.GetStatistics().factorEntries);
}
