// The summed normal equations of the local fits: exact polynomial data whose coefficients are
// known, from well-conditioned systems solved in place to systems only the guarded inverse may
// accept, and those it refuses.

#include "GWRNormalEquations.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The equations of n rows of k columns, fill(r, x, w, y) giving row r's design values, weight and
// response.
template <typename Fill>
LocalNormalEquations Summed(int n, int k, const Fill& fill)
{
    velt_matrix X(n, k);
    velt_diagonal_matrix W(n);
    velt_vector y(n);
    std::vector<double> x(k);
    for (int r = 0; r < n; ++r) {
        double w = 1.0, response = 0.0;
        fill(r, x, w, response);
        for (int j = 0; j < k; ++j)
            X(r, j) = x[j];
        W(r) = w;
        y[r] = response;
    }
    LocalNormalEquations equations;
    equations.Sum(X, W, y);
    return equations;
}

struct PolynomialCase
{
    const char* name;
    // y = sum of coefficients[j] t^j at t = 0, 1, ..., last, unit weights; the design holds the
    // powers 0..degree.
    int degree;
    int last;
    std::vector<double> coefficients;
    // Columns fitted (empty: all).
    std::vector<int> columns;
    double tolerance;
};

// Condition numbers (infinity norm) of X'X worked in R with norm(A, "I") * norm(solve(A), "I"):
// t = 0..10 quadratic 2.4e4, quartic 7.9e8; t = 0..20 cubic 1.8e8. The last two are beyond what is
// solved in place and go to the guarded inverse, which takes them.
class PolynomialFit : public ::testing::TestWithParam<PolynomialCase>
{
};

TEST_P(PolynomialFit, GivesTheKnownCoefficientsOrIsRefused)
{
    const PolynomialCase& c = GetParam();
    LocalNormalEquations equations =
        Summed(c.last + 1, c.degree + 1, [&c](int r, std::vector<double>& x, double&, double& y) {
            double power = 1.0;
            for (int j = 0; j <= c.degree; ++j) {
                x[j] = power;
                if (j < int(c.coefficients.size()))
                    y += c.coefficients[j] * power;
                power *= r;
            }
        });
    std::vector<double> beta, inverse;
    ASSERT_TRUE(equations.Solve(c.columns, beta, &inverse)) << c.name;
    const std::vector<int>& columns = c.columns;
    ASSERT_EQ(columns.empty() ? c.degree + 1 : int(columns.size()), int(beta.size())) << c.name;
    for (int a = 0; a < int(beta.size()); ++a) {
        const int column = columns.empty() ? a : columns[a];
        const double expected = column < int(c.coefficients.size()) ? c.coefficients[column] : 0.0;
        EXPECT_NEAR(expected, beta[a], c.tolerance) << c.name << " coefficient " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PolynomialFit,
    ::testing::Values(
        PolynomialCase { "quadratic", 2, 10, { 1.0, 2.0, -0.5 }, {}, 1e-11 },
        PolynomialCase { "constant and square of a quadratic design", 2, 10, { 1.0, 0.0, -0.5 }, { 0, 2 }, 1e-11 },
        PolynomialCase { "quartic, only for the guarded inverse", 4, 10, { 1.0, -1.0, 0.5, 0.1, -0.01 }, {}, 1e-5 },
        PolynomialCase { "cubic over 21 points", 3, 20, { 2.0, 0.5, -0.25, 0.01 }, {}, 1e-5 }),
    [](const ::testing::TestParamInfo<PolynomialCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
    });

// y = 1 + 2t at t = 0..4 with unit weights: X'X = [5 10; 10 30], whose inverse is by hand
// [30 -10; -10 5] / 50. A fifth row of weight 0 far off the line changes nothing.
TEST(LocalNormalEquations, StraightLineGivesTheHandWorkedInverse)
{
    LocalNormalEquations equations = Summed(6, 2, [](int r, std::vector<double>& x, double& w, double& y) {
        x = { 1.0, r < 5 ? double(r) : 2.0 };
        w = r < 5 ? 1.0 : 0.0;
        y = r < 5 ? 1.0 + 2.0 * r : 1000.0;
    });
    std::vector<double> beta, inverse;
    ASSERT_TRUE(equations.Solve({}, beta, &inverse));
    ASSERT_EQ(2u, beta.size());
    EXPECT_NEAR(1.0, beta[0], 1e-14);
    EXPECT_NEAR(2.0, beta[1], 1e-14);
    const double expected[] = { 0.6, -0.2, -0.2, 0.1 };
    ASSERT_EQ(4u, inverse.size());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], inverse[i], 1e-15) << i;
}

// An intercept and seven indicators of the categories 1..7 of r mod 8 over 40 rows, each category
// at 1 + category / 2 and weighted by 1 + category: the intercept is category 0's value, each
// indicator's coefficient its step from it, whatever the weights.
TEST(LocalNormalEquations, EightColumnsOfCategoriesGiveEachCategorysStep)
{
    LocalNormalEquations equations = Summed(40, 8, [](int r, std::vector<double>& x, double& w, double& y) {
        const int category = r % 8;
        for (int j = 0; j < 8; ++j)
            x[j] = j == 0 || j == category ? 1.0 : 0.0;
        w = 1.0 + category;
        y = 1.0 + category / 2.0;
    });
    std::vector<double> beta;
    ASSERT_TRUE(equations.Solve({}, beta, nullptr));
    ASSERT_EQ(8u, beta.size());
    EXPECT_NEAR(1.0, beta[0], 1e-13);
    for (int j = 1; j < 8; ++j)
        EXPECT_NEAR(j / 2.0, beta[j], 1e-13) << j;
}

// Two proportional columns leave X'X singular; two columns 1e-7 apart leave it solvable by
// Cholesky but with a condition number near 1e15, whose forward error bound, some 10 ε κ, the
// guarded inverse refuses; a system with a non-finite sum is no fit either.
TEST(LocalNormalEquations, SingularAndNonFiniteSystemsAreRefused)
{
    struct Case
    {
        const char* name;
        double factor;
        double offset;
        double response;
    } cases[] = { { "proportional columns", 2.0, 0.0, 1.0 },
                  { "columns 1e-7 apart", 1.0, 1e-7, 1.0 },
                  { "infinite response", 0.0, 0.0, HUGE_VAL } };
    for (const Case& c : cases) {
        LocalNormalEquations equations = Summed(11, 3, [&c](int r, std::vector<double>& x, double&, double& y) {
            x = { 1.0, double(r), c.factor != 0.0 ? c.factor * r + (r % 2 ? c.offset : -c.offset) : double(r * r) };
            y = r == 3 ? c.response : r;
        });
        std::vector<double> beta;
        EXPECT_FALSE(equations.Solve({}, beta, nullptr)) << c.name;
    }
}

} // namespace
