#pragma once
// Fits of candidate sets of a model's terms for best-subset and stepwise selection. Every candidate
// of one interval is fitted on the same objects, those with every value of the whole model, so
// that candidates compare on one sample. Linear candidates solve from one weighted cross-product
// matrix of the interval; logistic and Poisson candidates are fitted by the regression core and
// compared with one intercept-only fit. A SubsetDesign is read-only once built, so candidates may be
// fitted on several threads at once.

#include "RegressionFit.h"

#include <QString>
#include <QVector>

struct SubsetFitSummary
{
    // Linear R²; logistic and Poisson the generalised R² 1 - exp(-(D0 - D) / n).
    double rSquared = 0.0;
    // Linear the residual sum of squares, logistic -2 log-likelihood, Poisson the log-likelihood.
    double fitStatistic = 0.0;
    double adjustedRSquared = 0.0;
    double meanSquaredError = 0.0;
    double aic = 0.0;
    double sic = 0.0;
    int observations = 0;
    int columns = 0;
    double cp = 0.0;
    // Logistic and Poisson: the score statistic against the intercept-only model; 0 when it cannot
    // be computed.
    double scoreChiSquare = 0.0;
};

enum class SubsetFitFailure { None, FewerDataThanColumns, TooCloseToSingular, NotConverged, NotInverted };

class SubsetDesign
{
public:
    // X holds every design column of the model (the intercept first unless zeroIntercept) for the
    // objects every candidate uses; termColumns the columns of X that each term owns.
    SubsetDesign(const QString& type, bool zeroIntercept, const velt_matrix& X, const velt_diagonal_matrix& W,
                 const velt_vector& y, const QVector<QVector<int>>& termColumns);

    // The intercept-only fit of logistic and Poisson designs; call once before fitting candidates.
    SubsetFitFailure Prepare();

    SubsetFitFailure Fit(const QVector<bool>& includedTerms, SubsetFitSummary& summary) const;

    // Linear designs only: the residual sum of squares and the column count (the intercept
    // counted) of every subset whose first T - innerTerms terms (term j belongs to subset k when
    // bit T - 1 - j of k is set) form a Gray code of a position in [firstOuter, lastOuter). The
    // first terms come in and go out of one sweep of the cross products; for each of their
    // combinations the last innerTerms terms are swept on the small matrix of their columns and y
    // alone. Every range starts from the unswept matrix, so a subset's figures depend only on the
    // range asked for.
    void ScanLinearSubsets(int firstOuter, int lastOuter, int innerTerms, double* sse, int* columns) const;
    // The summary of a linear candidate from its residual sum of squares and column count.
    SubsetFitSummary LinearSummary(double sse, int columns) const;

    int TermCount() const { return mTermColumns.size(); }
    RegressionKind Kind() const { return mKind; }
    const QString& Type() const { return mType; }
    bool ZeroIntercept() const { return mZeroIntercept; }
    int Observations() const { return mX.rows(); }
    // The columns of X that the included terms own, the intercept first.
    QVector<int> Columns(const QVector<bool>& includedTerms) const;

private:
    SubsetFitFailure FitLinear(const QVector<int>& columns, SubsetFitSummary& summary) const;
    SubsetFitFailure FitIterative(const QVector<int>& columns, SubsetFitSummary& summary) const;

    QString mType;
    RegressionKind mKind;
    bool mZeroIntercept;
    velt_matrix mX;
    velt_diagonal_matrix mW;
    velt_vector mY;
    QVector<QVector<int>> mTermColumns;
    // Linear: cross products of the columns and y, about the weighted means with an intercept.
    QVector<double> mCross;
    int mCrossSize = 0;
    double mTotalSS = 0.0;
    // Logistic and Poisson: the intercept-only fit.
    velt_vector mNullMeans;
    double mNullDeviance = 0.0;
};

// The one-line reason for a failed candidate fit, with the interval's text in place of %1.
QString SubsetFailureText(SubsetFitFailure failure, const QString& interval);
