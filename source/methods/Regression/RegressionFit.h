#pragma once
// The ordinary regression fits of the plug-in: weighted least squares for linear models and
// iteratively reweighted least squares for logistic and Poisson models, with the fitted means, the
// covariance of the estimates, one fit statistic and the residual degrees of freedom; and the
// removal of linearly dependent design columns that every fit needs first.

#include "velt_diagonal_matrix.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <QString>
#include <QVector>

#include <set>

enum class RegressionKind { Linear, Logistic, Poisson, Unknown };

// "Linear", "Logistic" or "Poisson"; any other text is Unknown.
RegressionKind RegressionKindOf(const QString& type);

// The fit statistic by kind: linear with an intercept the weighted residual sum of squares, with a
// zero intercept the weighted sum of squared fitted values; logistic -2 log-likelihood; Poisson the
// log-likelihood without its constant term. Degrees of freedom: linear n - k, otherwise n - m - 1
// with m the columns besides the intercept. False for an unknown type, a matrix that cannot be
// inverted reliably, and an iteration that does not converge; only the last clears *converged. An
// iteration converges when every estimate changes by at most 1e-10 of itself within 29 updates;
// an information matrix that no longer inverts once the estimates have moved, as on separated
// logistic data, counts as not converging. Outputs are written only on success.
bool FitRegressionModel(const QString& type, bool zeroIntercept, const velt_matrix& X, const velt_diagonal_matrix& W,
                        const velt_vector& y, velt_vector& estimates, bool invertDirectly, bool* converged,
                        velt_vector* meanEstimates, velt_matrix* covariance, double* fitStatistic, double* df);

// The inverse of a square matrix from an LU solve against the identity, accepted only when every
// column's forward error bound is at most 0.001.
bool GuardedInverse(const velt_matrix& m, velt_matrix& inverse);

// The numerical rank deficiency of X (singular values at most 1e-12 of the largest) and the
// columns that take part in a near-linear dependence. X needs at least as many rows as columns.
void FindCollinearColumns(const velt_matrix& X, int& deficiency, std::set<int>& columns);

// Removes one column at a time until the rest are independent; removed receives each removed
// column's position in the matrix as it stood at that removal, in order. False, with the matrix
// reduced as far as it got, when column 0 had to go, when every column went, or when no single
// column's removal lowers the deficiency.
bool RemoveCollinearColumns(velt_matrix& X, QVector<int>& removed);

// Maps positions recorded by RemoveCollinearColumns back to the columns of the matrix passed in.
QVector<int> OriginalPositions(const QVector<int>& removed, int columnCount);
