#pragma once
// One local fit of geographically weighted regression and every value it gives its location:
// weighted mean and deviation of the response, the fitted value of the first row with its
// standard error, the residual, R², per model column the coefficient, its standard error, p value
// and term R², and the weighted statistics of the numeric variables.

#include "GWRSourceRows.h"
#include "RegressionFit.h"

#include <QString>
#include <QVector>

#include <limits>

// What every location of a run shares.
struct GWRModelLayout
{
    QString type;
    RegressionKind kind = RegressionKind::Linear;
    bool zeroIntercept = false;
    // Per model column (all design columns of the terms in order): its column in the source rows,
    // -1 when no usable object of the interval has it away from zero; and its term index.
    QVector<int> sourceColumns;
    QVector<int> terms;
    // The location's own object heads its neighbour set.
    bool sameGeography = true;
    bool termOutputs = false;
    int variableCount = 0;
};

// The values of one location. A value that was not given stays negative infinity, which is the
// mark of a missing output value.
struct LocalValues
{
    static constexpr double None = -std::numeric_limits<double>::infinity();
    enum class Fit { Fitted, NoFit, NotConverged };
    Fit fit = Fit::NoFit;
    int notConverged = 0;
    double mean = None;
    double deviation = None;
    double estimate = None;
    double residual = None;
    double meanError = None;
    double rSquare = None;
    double intercept = None;
    QVector<double> coefficients, errors, pValues, termRSquares;
    QVector<double> variableMeans, variableDeviations, correlations;

    explicit LocalValues(int columns = 0, int variables = 0);
};

// variables: per row of the design, the numeric variables' values (NaN where missing); empty when
// the variable statistics are not asked for. weights: the kernel weight of each design row, the
// prior weights not yet applied.
LocalValues FitLocation(const GWRModelLayout& layout, const LocalDesign& design, const QVector<double>& weights,
                        const QVector<QVector<double>>& variables);

// A location needs more rows of positive weight than the design has columns.
bool HasEnoughData(const LocalDesign& design, const velt_diagonal_matrix& W);

// Weighted least squares on the columns given (all when null) from the normal equations summed
// directly, accepted on the same guarded inverse as the plug-in's linear fits: the estimates, and
// on request the inverse of X'WX and the weighted residual sum of squares. The many small local
// fits spend their time here, not in general matrix products.
bool FitLinearLocally(const velt_matrix& X, const velt_diagonal_matrix& W, const velt_vector& y,
                      const QVector<int>* columns, velt_vector& beta, velt_matrix* inverse, double* rss);

// The kernel weights times the prior weights, one per design row.
velt_diagonal_matrix RowWeights(const LocalDesign& design, const QVector<double>& weights);
