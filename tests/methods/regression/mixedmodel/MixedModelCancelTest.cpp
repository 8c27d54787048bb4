// A cancel pressed in the progress dialog ends the mixed-model kernels: the fixed-coefficient
// estimate, the starting values, the derivatives and the final statistics set the driver's stop
// flag, so that the fit ends without a message, and the objective returns false without it; the
// covariance passed in is left as it was.

#include "MixedModelFitCases.h"
#include "MixedModelStatistics.h"
#include "VELT_Progress.h"

namespace {

using CancelledFit = LinearFitProject;

TEST_F(CancelledFit, EveryKernelStopsAndTheFlagTellsTheDriver)
{
    const MixedModelSubjects s = Subjects(LinearFitCases()[1]);
    velt_matrix L(2, 2);
    L(0, 0) = 0.9;
    L(1, 1) = 0.2;
    const velt_matrix G0 = ProductWithItsTranspose(L);
    velt_vector beta;
    char stop = 0;
    ASSERT_TRUE(EstimateFixedCoefficients(s, beta, G0, stop));
    VELT_Progress progress("Mixed model regression", "", "Cancel");
    VELT_Progress::RequestCancel();
    struct Case
    {
        const char* name;
        bool setsFlag;
        std::function<bool(char&)> run;
    };
    const Case cases[] = {
        { "fixed coefficients", true, [&](char& flag) { velt_vector b; return EstimateFixedCoefficients(s, b, G0, flag); } },
        { "objective", false,
          [&](char&) { double v = 0, s2 = 0; return ComputeMinus2LogLikelihood(s, beta, G0, false, v, s2); } },
        { "starting values", true,
          [&](char& flag) {
              velt_matrix G = G0;
              double s2 = 0.0;
              const bool ok = InitialCovarianceREML(s, beta, G, s2, flag);
              EXPECT_EQ(G(0, 0), G0(0, 0));
              return ok;
          } },
        { "derivatives", true,
          [&](char& flag) {
              CovarianceDerivatives d;
              return ComputeCovarianceDerivatives(s, {}, beta, G0, L, false, false, true, d, flag);
          } },
        { "statistics", true,
          [&](char& flag) {
              QVector<double> e, se, fe;
              QVector<QVector<double>> b, be;
              velt_matrix inverse;
              return ComputeCovarianceParameterStatistics(s, {}, beta, G0, false, false, e, se, b, be, fe, inverse, flag);
          } },
        { "generalised objective", true,
          [&](char& flag) {
              double v = 0, s2 = 0;
              return ComputeGeneralizedMinus2LogLikelihood(s, beta, G0, true, true, v, s2, flag);
          } },
    };
    for (const Case& c : cases) {
        char flag = 0;
        EXPECT_FALSE(c.run(flag)) << c.name;
        EXPECT_EQ(flag, c.setsFlag ? 1 : 0) << c.name;
    }
}

} // namespace
