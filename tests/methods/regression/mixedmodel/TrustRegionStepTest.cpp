// The trust-region subproblem on R's 50 random SPD systems (mixed.R): interior steps are A^-1 b,
// boundary steps the solution at R's root lambda of ||(A + lambda I)^-1 b|| = delta by uniroot;
// with the fits' tolerance 0.1 the step lies within 10% of the radius and solves its own shift.

#include "MixedModelFixture.h"
#include "TrustRegionStep.h"

namespace {

struct TrustSystem
{
    velt_matrix A;
    velt_vector b;
    double delta;
    double lambda;
    QVector<double> x;
};

QVector<TrustSystem> Systems()
{
    QVector<TrustSystem> systems;
    for (const QVector<double>& line : Reference("trust").lines.value(QStringLiteral("tr"))) {
        const int n = int(line[0]);
        TrustSystem s { velt_matrix(n, n), velt_vector(n), 0, 0, {} };
        int k = 1;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                s.A(i, j) = line[k++];
        for (int i = 0; i < n; ++i)
            s.b[i] = line[k++];
        s.delta = line[k++];
        s.lambda = line[k++];
        for (int i = 0; i < n; ++i)
            s.x << line[k++];
        systems << s;
    }
    return systems;
}

double Norm(const velt_vector& v)
{
    double s = 0.0;
    for (int i = 0; i < v.size(); ++i)
        s += v[i] * v[i];
    return std::sqrt(s);
}

TEST(TrustRegionStep, TightToleranceGivesTheExactStepOfUniroot)
{
    const QVector<TrustSystem> systems = Systems();
    ASSERT_EQ(systems.size(), 50);
    int interior = 0;
    for (int k = 0; k < systems.size(); ++k) {
        const TrustSystem& s = systems[k];
        double par = 0.0, f = 0.0;
        velt_vector x;
        int info = -1;
        bool onBoundary = false;
        char failed = 0;
        ASSERT_TRUE(TrustRegionStep(s.A, s.b, s.delta, 1e-12, 200, par, f, x, info, onBoundary, failed)) << k;
        EXPECT_EQ(info, 1) << k;
        EXPECT_EQ(failed, 0);
        interior += s.lambda == 0.0;
        EXPECT_EQ(onBoundary, s.lambda > 0.0) << k;
        EXPECT_NEAR(par, s.lambda, 1e-8 * std::max(1.0, s.lambda)) << k;
        double model = 0.0;
        for (int i = 0; i < x.size(); ++i) {
            EXPECT_NEAR(x[i], s.x[i], 1e-8 * std::max(1.0, std::fabs(s.x[i]))) << k << " " << i;
            double Ax = 0.0;
            for (int j = 0; j < x.size(); ++j)
                Ax += s.A(i, j) * s.x[j];
            model += 0.5 * s.x[i] * Ax - s.b[i] * s.x[i];
        }
        EXPECT_NEAR(f, model, 1e-8 * std::max(1.0, std::fabs(model))) << k;
    }
    EXPECT_EQ(interior, 25);
}

TEST(TrustRegionStep, FitTolerancePutsTheStepWithinTenPercentOfTheRadius)
{
    for (const TrustSystem& s : Systems()) {
        double par = 0.0, f = 0.0;
        velt_vector x;
        int info = -1;
        bool onBoundary = false;
        char failed = 0;
        ASSERT_TRUE(TrustRegionStep(s.A, s.b, s.delta, 0.1, 30, par, f, x, info, onBoundary, failed));
        EXPECT_EQ(info, 1);
        const double norm = Norm(x);
        EXPECT_LE(norm, 1.1 * s.delta);
        if (s.lambda > 0.0) {
            EXPECT_GE(norm, 0.9 * s.delta);
        }
        // (A + par I) x = b for the shift of the last factorisation.
        for (int i = 0; i < x.size(); ++i) {
            double r = par * x[i] - s.b[i];
            for (int j = 0; j < x.size(); ++j)
                r += s.A(i, j) * x[j];
            EXPECT_NEAR(r, 0.0, 1e-10 * std::max(1.0, Norm(s.b)));
        }
    }
}

TEST(TrustRegionStep, EdgeCases)
{
    // A = diag(2, 4), b = (2, 4): A^-1 b = (1, 1).
    velt_matrix A(2, 2);
    A(0, 0) = 2.0;
    A(1, 1) = 4.0;
    velt_vector b(2);
    b[0] = 2.0;
    b[1] = 4.0;
    struct Case
    {
        const char* name;
        velt_vector b;
        double delta;
        int itmax;
        double parIn;
        bool xWritten;
        QVector<double> x;
        int info;
    };
    const Case cases[] = {
        // No iteration: x and f untouched, info 0.
        { "itmax 0", b, 10.0, 0, 5.0, false, {}, 0 },
        // Interior: ||(1, 1)|| < 10, par 0 at once, info 1 by the small-shift test.
        { "interior", b, 10.0, 30, 0.0, true, { 1.0, 1.0 }, 1 },
        // A zero linear term: the origin, where the Newton correction would divide by zero.
        { "zero b", velt_vector(2), 1.0, 30, 0.0, true, { 0.0, 0.0 }, 1 },
    };
    for (const Case& c : cases) {
        double par = c.parIn, f = 7.0;
        velt_vector x(2, 9.0);
        int info = -1;
        bool onBoundary = true;
        char failed = 0;
        ASSERT_TRUE(TrustRegionStep(A, c.b, c.delta, 0.1, c.itmax, par, f, x, info, onBoundary, failed)) << c.name;
        EXPECT_EQ(info, c.info) << c.name;
        EXPECT_FALSE(onBoundary) << c.name;
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(std::isnan(x[i])) << c.name;
            EXPECT_NEAR(x[i], c.xWritten ? c.x[i] : 9.0, 1e-14) << c.name;
        }
        EXPECT_FALSE(std::isnan(par)) << c.name;
        EXPECT_FALSE(std::isnan(f)) << c.name;
    }
}

TEST(TrustRegionStep, ParClampedByTheBoundsWhenNotIterating)
{
    // A = diag(2, 4), b = (3, 4), delta 1, by hand from the Gershgorin bounds: pars = -2, the
    // largest d + e is 4 and the largest e - d is -2, so parl = max(0, 5 - 4, -2) = 1 and
    // paru = max(0, 5 - 2) = 3.
    velt_matrix A(2, 2);
    A(0, 0) = 2.0;
    A(1, 1) = 4.0;
    velt_vector b(2);
    b[0] = 3.0;
    b[1] = 4.0;
    for (const auto& c : { std::pair<double, double> { 20.0, 3.0 }, { -3.0, 1.0 }, { 2.5, 2.5 } }) {
        double par = c.first, f = 0.0;
        velt_vector x;
        int info = -1;
        bool onBoundary = true;
        char failed = 0;
        ASSERT_TRUE(TrustRegionStep(A, b, 1.0, 0.1, 0, par, f, x, info, onBoundary, failed));
        EXPECT_EQ(par, c.second);
        EXPECT_EQ(info, 0);
        EXPECT_EQ(x.size(), 0);
    }
}

} // namespace
