/*
 * Reduces the subjects' terms at a given G to a few totals, from which either the fixed
 * coefficients are solved or the objective is formed. The estimating functions pass no beta and
 * solve the normal equations from the totals; the objective functions pass the current beta and
 * use its weighted residual squares. The linear and generalised variants share these steps and
 * differ in how they treat a cancel and sigma2.
 */
#include "MixedModelLikelihood.h"

#include "MatrixAPI.h"
#include "MixedModelAlgebra.h"
#include "MixedModelUtilities.h"

#include <cmath>

using namespace mixed;

namespace {

enum class SumOutcome { Done, Failed, Cancelled };

// Totals over the subjects: Q is the weighted residual sum of squares, N the number of
// observations, XVX and XVy the two sides of the normal equations.
struct LikelihoodSums
{
    double logDet = 0.0;
    double Q = 0.0;
    int N = 0;
    Dense XVX;
    Dense XVy;
};

// Sums the subjects' terms in subject order; a cancel is looked at after each subject.
SumOutcome SumSubjects(const MixedModelSubjects& subjects, const velt_matrix& G, const velt_vector* beta,
                       bool cancellable, LikelihoodSums& sums)
{
    const int p = subjects.fixedCount();
    const int q = subjects.randomCount();
    const TermBlocks blocks { p, q };
    const std::vector<SubjectTerms> terms = ComputeAllSubjectTerms(subjects, DenseOf(G), beta, FirstOrder);
    sums.XVX = Dense(p, p);
    sums.XVy = Dense(p, 1);
    for (const SubjectTerms& t : terms) {
        // One subject without usable terms fails the whole sum, since leaving it out would change
        // the data behind the likelihood.
        if (!t.ok)
            return SumOutcome::Failed;
        sums.logDet += t.logDet;
        sums.Q += blocks.rr(t.m1);
        sums.N += t.n;
        sums.XVX = Add(sums.XVX, blocks.XX(t.m1));
        sums.XVy = Add(sums.XVy, blocks.Xr(t.m1));
        if (cancellable && MixedModelCancelled())
            return SumOutcome::Cancelled;
    }
    return SumOutcome::Done;
}

// Solves XVX beta = XVy. beta is written only when the whole solution is finite, so after a
// failure the caller still has its earlier coefficients.
bool SolveFixed(const LikelihoodSums& sums, velt_vector& beta)
{
    const int p = sums.XVX.rows;
    velt_vector u(p);
    for (int i = 0; i < p; ++i)
        u[i] = sums.XVy(i, 0);
    velt_vector solution;
    if (p == 0 || !VELT_SolveMatrixEquation(MatrixOf(sums.XVX), u, solution, true))
        return false;
    for (int i = 0; i < p; ++i)
        if (!std::isfinite(solution[i]))
            return false;
    beta = solution;
    return true;
}

// L, Q and n' of the objective; false when a log-determinant cannot be had or the user cancels.
bool ObjectiveParts(const MixedModelSubjects& subjects, const velt_vector& beta, const velt_matrix& G, bool ml,
                    bool cancellable, double& L, double& Q, double& nPrime)
{
    LikelihoodSums sums;
    if (SumSubjects(subjects, G, &beta, cancellable, sums) != SumOutcome::Done)
        return false;
    L = sums.logDet;
    Q = sums.Q;
    nPrime = sums.N;
    // REML adds the log-determinant of XVX and takes the fixed columns off the count: 100
    // observations and 4 fixed columns give n' = 96.
    if (!ml) {
        QVector<double> values;
        double logDetXVX = 0.0;
        if (!LogDeterminantBySVD(MatrixOf(sums.XVX), values, logDetXVX))
            return false;
        L += logDetXVX;
        nPrime = sums.N - subjects.fixedCount();
    }
    return true;
}

} // namespace

bool EstimateFixedCoefficients(const MixedModelSubjects& subjects, velt_vector& beta, const velt_matrix& G, char& stop)
{
    LikelihoodSums sums;
    const SumOutcome outcome = SumSubjects(subjects, G, nullptr, true, sums);
    if (outcome == SumOutcome::Cancelled)
        stop = 1;
    return outcome == SumOutcome::Done && SolveFixed(sums, beta);
}

bool ComputeMinus2LogLikelihood(const MixedModelSubjects& subjects, const velt_vector& beta, const velt_matrix& G,
                                bool ml, double& value, double& sigma2)
{
    double L = 0.0, Q = 0.0, nPrime = 0.0;
    if (!ObjectiveParts(subjects, beta, G, ml, true, L, Q, nPrime))
        return false;
    sigma2 = Q / nPrime;
    // Putting sigma2 = Q / n' into n' log(2 pi sigma2) + Q / sigma2 turns the last term into n',
    // hence the 1.0. With L = 10, Q = 50 and n' = 100, sigma2 is 0.5 and the value about 224.5.
    value = L + nPrime * (1.0 + std::log(MixedTwoPi * sigma2));
    return true;
}

// The summing does not look for a cancel here, so false means that a subject's terms or the solve
// failed.
bool EstimateGeneralizedFixedCoefficients(const MixedModelSubjects& subjects, velt_vector& beta, const velt_matrix& G)
{
    LikelihoodSums sums;
    return SumSubjects(subjects, G, nullptr, false, sums) == SumOutcome::Done && SolveFixed(sums, beta);
}

bool ComputeGeneralizedMinus2LogLikelihood(const MixedModelSubjects& subjects, const velt_vector& beta,
                                           const velt_matrix& G, bool ml, bool estimateSigma2, double& value,
                                           double& sigma2, char& stop)
{
    double L = 0.0, Q = 0.0, nPrime = 0.0;
    if (!ObjectiveParts(subjects, beta, G, ml, true, L, Q, nPrime)) {
        stop = 1;
        return false;
    }
    sigma2 = Q / nPrime;
    // With sigma2 held at 1, Q enters as it is: L = 10, Q = 50 and n' = 100 give about 243.8.
    value =
        estimateSigma2 ? L + nPrime * (1.0 + std::log(MixedTwoPi * Q / nPrime)) : L + nPrime * std::log(MixedTwoPi) + Q;
    return true;
}
