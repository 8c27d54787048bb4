// Input the mixed-model kernels cannot fit: each case is refused as a failure, or, where the input
// is a legal boundary (a singular or zero variance), carried through with finite results; no output
// holds a value that is not a number.

#include "MixedModelEM.h"
#include "MixedModelFixture.h"
#include "MixedModelLikelihood.h"
#include "MixedModelNewton.h"
#include "MixedModelStart.h"
#include "MixedModelStatistics.h"
#include "MixedModelUtilities.h"
#include "TrustRegionStep.h"

#include <functional>
#include <limits>

namespace {

// Three subjects of four observations: X = [1, t], Z = [1, t], t = 0..3.
MixedModelSubjects SmallSubjects(const std::function<double(int, int)>& response)
{
    // The callback supplies the response of subject i at time j, so a case varies only y. W is not
    // filled here; a case that needs variance factors appends one diagonal matrix per subject
    // itself.
    MixedModelSubjects s;
    for (int i = 0; i < 3; ++i) {
        velt_matrix X(4, 2), Z(4, 2);
        velt_vector y(4);
        for (int j = 0; j < 4; ++j) {
            X(j, 0) = Z(j, 0) = 1.0;
            X(j, 1) = Z(j, 1) = j;
            y[j] = response(i, j);
        }
        s.X << X;
        s.Z << Z;
        s.y << y;
        // Row numbers run on across subjects without gap or overlap: subject 1 owns rows 4 to 7,
        // and the three subjects cover 0 to 11.
        s.subjectIds << QVector<int> { 4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3 };
    }
    return s;
}

double Scatter(int i, int j)
{
    // No row lies on a straight line (subject 0 climbs by 1.5, falls by 0.5, climbs by 2), so a
    // line per subject still leaves residual scatter.
    static const double values[3][4] = { { 1.0, 2.5, 2.0, 4.0 }, { 0.5, 1.0, 3.0, 3.5 }, { 2.0, 2.0, 4.5, 6.0 } };
    return values[i][j];
}

bool Finite(const velt_matrix& m)
{
    // Infinities are rejected as well as values that are not numbers. An empty matrix passes, as
    // do empty vectors in the overloads below.
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j)
            if (!std::isfinite(m(i, j)))
                return false;
    return true;
}

bool Finite(const velt_vector& v)
{
    for (int i = 0; i < v.size(); ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

bool Finite(const QVector<double>& v)
{
    for (double x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

velt_matrix Matrix2(double a, double b, double c, double d)
{
    // Arguments go row by row: b is the upper right element, c the lower left.
    velt_matrix m(2, 2);
    m(0, 0) = a;
    m(0, 1) = b;
    m(1, 0) = c;
    m(1, 1) = d;
    return m;
}

TEST(MixedModelBadInput, RefusedOrCarriedThroughWithoutNotANumber)
{
    struct Case
    {
        const char* name;
        bool expected;                  // the kernel's result
        // The flag also carries each case's checks on outputs that must keep their old values, so
        // false can mean an overwritten argument as well as a non-finite one.
        std::function<bool(bool&)> run; // sets its flag when every output is finite
    };
    const Case cases[] = {
        { "singular G: repaired, fitted, its statistics finite or -1", true,
          [](bool& finite) {
              MixedModelSubjects s = SmallSubjects(Scatter);
              // The determinant is 1 * 1 - 1 * 1 = 0: intercept and slope are perfectly
              // correlated, the boundary of the legal covariances.
              velt_matrix G = Matrix2(1.0, 1.0, 1.0, 1.0);
              ForceNonNegativeDefinite(G);
              velt_vector beta;
              char stop = 0;
              double value = 0.0, sigma2 = 0.0;
              // The likelihood is evaluated only when the fit succeeded, since it needs the fitted
              // beta.
              const bool ok = EstimateFixedCoefficients(s, beta, G, stop) &&
                              ComputeMinus2LogLikelihood(s, beta, G, false, value, sigma2);
              QVector<double> estimates, errors, fixedErrors;
              QVector<QVector<double>> b, bErrors;
              velt_matrix inverse;
              const bool stats = ComputeCovarianceParameterStatistics(s, {}, beta, G, false, false, estimates, errors, b,
                                                                      bErrors, fixedErrors, inverse, stop);
              // A standard error reported as -1 is finite and passes here.
              finite = Finite(G) && Finite(beta) && std::isfinite(value) && Finite(estimates) && Finite(errors) &&
                       Finite(fixedErrors);
              for (const QVector<double>& e : bErrors)
                  finite = finite && Finite(e);
              return ok && stats;
          } },
        // The Hessian in the factor of a zero variance is not definite, and the trust-region step
        // does not take indefinite models: a reported failure, nothing moved.
        { "zero variance: the repair keeps it, the Newton step fails and moves nothing", false,
          [](bool& finite) {
              MixedModelSubjects s = SmallSubjects(Scatter);
              velt_matrix G = Matrix2(0.0, 0.0, 0.0, 0.3);
              ForceNonNegativeDefinite(G);
              // L is the lower triangular factor of G, L * L' = G, so its last element is the
              // square root of 0.3.
              velt_matrix L = Matrix2(0.0, 0.0, 0.0, std::sqrt(0.3));
              velt_vector beta;
              char stop = 0;
              // The result is not tested because this call only supplies beta for the step; the
              // case is judged on the step alone.
              EstimateFixedCoefficients(s, beta, G, stop);
              double radius = 0.0, damping = 0.0;
              const CovarianceUpdate update =
                  NewtonRaphsonCovarianceStep(s, {}, 1, beta, true, false, G, radius, damping, L, stop);
              // Exact comparison is intended: a step that fails must leave the very same doubles
              // in G and L.
              finite = Finite(G) && Finite(L) && G(0, 0) == 0.0 && G(1, 1) == 0.3 && L(0, 0) == 0.0;
              // Any outcome other than Failed turns into true and breaks the expectation.
              return update != CovarianceUpdate::Failed;
          } },
        { "residual variance of 0 at the start: refused, G untouched", false,
          [](bool& finite) {
              // Every subject on its own line without scatter: the random intercepts and slopes
              // explain all, and the moment estimate of sigma2 is 0 up to rounding.
              MixedModelSubjects s = SmallSubjects([](int i, int j) { return 1.0 + j + 2.0 * i - 0.7 * i * j; });
              // The responses give subject i the intercept 1 + 2i and slope 1 - 0.7i; subject 2
              // gets 5, 4.6, 4.2, 3.8, exactly on a line.
              velt_matrix G(2, 2);
              velt_vector beta;
              char stop = 0;
              EstimateFixedCoefficients(s, beta, G, stop);
              // No variance can be negative, so finding -7 afterwards shows that sigma2 was not
              // written.
              double sigma2 = -7.0;
              const bool ok = InitialCovarianceREML(s, beta, G, sigma2, stop);
              // The refusal must show in the return value alone, with stop still 0.
              finite = Finite(G) && sigma2 == -7.0 && G(0, 0) == 0.0 && stop == 0;
              return ok;
          } },
        { "all-zero Poisson responses: variance factors 1/mu infinite", false,
          [](bool& finite) {
              // The log of a zero mean is minus infinity, which serves as the response here.
              MixedModelSubjects s = SmallSubjects([](int, int) { return -std::numeric_limits<double>::infinity(); });
              for (int i = 0; i < 3; ++i)
                  s.W << velt_diagonal_matrix(4, std::numeric_limits<double>::infinity());
              velt_vector beta(2, 0.5);
              const velt_vector before = beta;
              const velt_matrix G(2, 2);
              char stop = 0;
              double value = 5.0, sigma2 = 5.0;
              // The two calls are stored separately so that a refusal by the first does not skip
              // the second. Only the second receives stop, so the 1 expected below comes from it.
              const bool fixedOk = EstimateGeneralizedFixedCoefficients(s, beta, G);
              const bool objectiveOk = ComputeGeneralizedMinus2LogLikelihood(s, beta, G, true, false, value, sigma2, stop);
              finite = Finite(beta) && beta[0] == before[0] && value == 5.0 && sigma2 == 5.0 && stop == 1;
              return fixedOk || objectiveOk;
          } },
        { "a variance factor of 0: refused by the EM step and the means", false,
          [](bool& finite) {
              MixedModelSubjects s = SmallSubjects(Scatter);
              // Only the middle subject is bad; the ones before and after it have legal factors of
              // 1.
              for (int i = 0; i < 3; ++i)
                  s.W << velt_diagonal_matrix(4, i == 1 ? 0.0 : 1.0);
              velt_vector beta(2, 0.5);
              velt_matrix G = Matrix2(0.5, 0.0, 0.0, 0.1);
              QVector<velt_vector> b, m, c, me, ce;
              double sigma2 = 2.0;
              const bool em = MixedModelEMStep(s, {}, false, false, beta, G, b, sigma2, true);
              const bool means = ComputeMixedModelMeans(s, {}, beta, G, false, true, m, c, me, ce);
              // G must keep its starting 0.5, while sigma2 need only stay finite.
              finite = Finite(G) && std::isfinite(sigma2) && G(0, 0) == 0.5;
              return em || means;
          } },
        { "a response that is not a number: refused", false,
          [](bool& finite) {
              // Comparisons such as x <= 0 are false for this value, so a plain range check lets
              // it through.
              MixedModelSubjects s = SmallSubjects([](int i, int j) {
                  return i == 2 && j == 1 ? std::numeric_limits<double>::quiet_NaN() : Scatter(i, j);
              });
              velt_vector beta(2, 0.5);
              char stop = 0;
              const bool ok = EstimateFixedCoefficients(s, beta, velt_matrix(2, 2), stop);
              finite = Finite(beta) && stop == 0;
              return ok;
          } },
        { "zero linear term: the trust-region step is the origin", true,
          [](bool& finite) {
              // f starts at 1 so that the 0 expected below proves it was written.
              double par = 0.0, f = 1.0;
              velt_vector x;
              int info = 0;
              bool onBoundary = false;
              char failed = 0;
              // The matrix is positive definite (determinant 2 * 1 - 0.5 * 0.5 = 1.75), so without
              // a linear term the quadratic has its only minimum, 0, at the origin.
              const bool ok = TrustRegionStep(Matrix2(2.0, 0.5, 0.5, 1.0), velt_vector(2), 0.5, 0.1, 30, par, f, x,
                                              info, onBoundary, failed);
              finite = Finite(x) && x[0] == 0.0 && x[1] == 0.0 && std::isfinite(par) && f == 0.0;
              return ok;
          } },
    };
    for (const Case& c : cases) {
        // Starting from false makes a case that never sets the flag fail.
        bool finite = false;
        // The macro evaluates run once, which fills the flag before the next line reads it. A
        // failed EXPECT does not end the test, so the remaining cases still run.
        EXPECT_EQ(c.run(finite), c.expected) << c.name;
        EXPECT_TRUE(finite) << c.name;
    }
}

} // namespace
