#pragma once
// log|I - rW| and its slope in r for a weight matrix with a symmetric similar form S = D W D^-1
// (a symmetric set, or a row-standardised symmetric one), from sparse Cholesky factors of I - rS,
// and the two ends of W's spectrum, which bound the searches, by the Lanczos iteration on S. For a
// large set of contiguity weights this stands in for all of W's eigenvalues, whose cost grows with
// N^2 times the band's width: a factorisation grows with little more than N.

#include "SparseLogDeterminant.h"
#include "SpatialRegressionKernels.h"
#include "SpatialWeightMatrix.h"

#include <memory>
#include <optional>

// The fewest objects for which the fits take W's log-determinant from sparse factors, when W has
// a symmetric similar form; below it the eigenvalues cost less.
constexpr int SparseJacobianMinimumSize = 1500;

class SparseJacobian
{
public:
    // Null when W has no symmetric similar form.
    static std::unique_ptr<SparseJacobian> Of(const SparseWeights& W);

    int Size() const { return mLogDet.Size(); }

    // W's largest eigenvalue without the iteration, for a W row-standardised with nonnegative weights
    // and no object linked to itself: 1, as its rows sum to 1; its smallest is then below -1/(N - 1)
    // (its trace is 0), so that only the search's side of 0 needs it. False for any other W.
    bool KnowsLargest(double& largest) const;

    // The smallest and largest eigenvalues of W, by the iteration the first time; false when it did
    // not settle.
    bool SpectrumEnds(double& smallest, double& largest);

    // log|I - rW| and its first derivative; the second is NaN (the variances take it from their
    // own sums). Empty when I - rW is not positive definite.
    std::optional<LogDeterminant> At(double r);
    // The slope's derivative at 0, -tr(W^2) = -tr(S^2), from S's entries.
    double SlopeChangeAtZero() const;
    // log|I - rW| alone, by one factorisation.
    std::optional<double> ValueAt(double r) { return mLogDet.LogDet(r); }

private:
    SparseJacobian(int n, std::vector<SparseSymmetricEntry> lower, bool stochastic);

    SparseLogDeterminant mLogDet;
    std::vector<SparseSymmetricEntry> mLower;
    bool mStochastic = false;
    bool mIterated = false, mSettled = false;
    double mSmallest = 0.0, mLargest = 0.0;
};

// Whether a fit on W takes its log-determinant from SparseJacobian rather than the eigenvalues.
bool PrefersSparseJacobian(const SparseWeights& W);

// The ends of the spectrum of the symmetric n x n matrix whose lower triangle is given, by Lanczos
// from a fixed start: the extreme eigenvalues of the growing tridiagonal matrix, taken until both
// move by less than a few units in the last place over 20 steps. False when that takes more than
// maxSteps steps.
bool SymmetricSpectrumEnds(int n, const std::vector<SparseSymmetricEntry>& lower, double& smallest, double& largest,
                           int maxSteps = 100000);
