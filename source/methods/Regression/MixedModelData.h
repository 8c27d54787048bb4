#pragma once
// The per-subject form in which every mixed-model kernel receives its model: the designs,
// responses and residual diagonals of the subjects in one order, with the variance groups of the
// random-effect columns. Cov(y_i) = sigma2 (Z_i G Z_i' + W_i), G in units of sigma2.

#include "velt_diagonal_matrix.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <QVector>

struct MixedModelSubjects
{
    QVector<velt_matrix> Z;           // n_i x q random-effects designs
    QVector<velt_matrix> X;           // n_i x p fixed-effects designs
    QVector<velt_vector> y;           // responses (working responses of the generalised fits)
    QVector<velt_diagonal_matrix> W;  // residual-variance factors; empty: all ones
    QVector<QVector<int>> subjectIds; // the object ids of each subject's observations

    int subjectCount() const { return X.size(); }
    int fixedCount() const { return X.isEmpty() ? 0 : X[0].cols(); }
    int randomCount() const { return Z.isEmpty() ? 0 : Z[0].cols(); }
};

// How a trust-region update of the covariance parameters ended. Running out of trials is neither
// success nor failure of the computation: the fit has made no progress and has not converged.
enum class CovarianceUpdate { Accepted, NoProgress, Failed };
