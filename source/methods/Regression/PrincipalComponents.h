#pragma once
// Principal components of one data matrix (a row per object, a column per variable): columns
// without spread dropped, the rest centred (covariance) or standardised (correlation), the
// eigenpairs from a singular value decomposition in decreasing order, and the component scores.

#include "velt_matrix.h"

#include <QSet>
#include <QVector>

struct PrincipalComponents
{
    // The data centred or standardised (standard deviation with divisor n), without the dropped
    // columns: n rows, r columns.
    velt_matrix Z;
    // r eigenvalues, largest first; ties keep the decomposition's order, so none is lost.
    QVector<double> eigenvalues;
    // One vector of r loadings per eigenvalue, in the same order.
    QVector<QVector<double>> eigenvectors;
    // Positions of the columns of X without spread.
    QSet<int> removed;
};

// A column is without spread when its standard deviation is at most 1e-13 times its root mean
// square: a constant column whatever its level, never a centred column with spread. Means and
// variances come from two passes over centred values, so a large common offset does not cancel
// the spread away. X needs at least as many rows as columns.
PrincipalComponents ComputePrincipalComponents(const velt_matrix& X, bool covariance);

// The scores of every component for the rows of Z: Z v for the covariance analysis, and for the
// correlation analysis the data standardised with the sample standard deviation times v.
QVector<QVector<double>> ComponentScores(const PrincipalComponents& components, bool covariance);

// The covariance (divisor n - 1) or Pearson correlation matrix of the columns of X, from centred
// values.
QVector<QVector<double>> VariableMatrix(const velt_matrix& X, bool covariance);
