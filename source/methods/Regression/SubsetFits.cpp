/*
 * Scores candidate subsets of a regression's terms. Prepare must run first: for the linear kind it
 * condenses the data into one matrix of weighted cross products, for the others it fits a
 * one-column baseline whose means and deviance later fits are compared with. Fit then handles one
 * subset, by a Cholesky factorisation of those products or by an iterative fit on the selected
 * columns. ScanLinearSubsets covers many linear subsets in one run by sweeping terms in and out of
 * copies of the same matrix, and returns just residual sums and column counts.
 */
#include "SubsetFits.h"

#include "FullModelStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A column whose part not explained by the columns before it is below this share of its own sum
// of squares adds nothing: it is all zero or a combination of the others.
constexpr double DependenceTolerance = 1e-10;

} // namespace

// termColumns[t] holds the columns of X that belong to term t. With an intercept, column 0 of X is
// the intercept and must not be listed for a term, because the linear code subtracts 1 from each
// listed column to index the cross products.
SubsetDesign::SubsetDesign(const QString& type, bool zeroIntercept, const velt_matrix& X, const velt_diagonal_matrix& W,
                           const velt_vector& y, const QVector<QVector<int>>& termColumns)
    : mType(type), mKind(RegressionKindOf(type)), mZeroIntercept(zeroIntercept), mX(X), mW(W), mY(y),
      mTermColumns(termColumns)
{
}

SubsetFitFailure SubsetDesign::Prepare()
{
    const int n = mX.rows();
    if (mKind == RegressionKind::Linear) {
        // Columns after the intercept (all columns without one), then y.
        const int first = mZeroIntercept ? 0 : 1;
        // The intercept gives up its place and y takes one: with an intercept and 4 columns in X,
        // count is 3 + 1 = 4 and y has index 3.
        const int count = mX.cols() - first + 1;
        QVector<const double*> series;
        QVector<QVector<double>> centred(count, QVector<double>(n));
        double weightSum = 0.0;
        for (int i = 0; i < n; ++i)
            weightSum += mW(i);
        for (int a = 0; a < count; ++a) {
            double mean = 0.0;
            for (int i = 0; i < n; ++i) {
                centred[a][i] = a + 1 < count ? mX(i, a + first) : mY[i];
                mean += mW(i) * centred[a][i];
            }
            mean /= weightSum;
            // Taking out the weighted means accounts for the intercept once for all subsets, so no
            // later factorisation or sweep carries a column for it. Without an intercept the
            // products stay uncentred.
            if (!mZeroIntercept)
                for (int i = 0; i < n; ++i)
                    centred[a][i] -= mean;
        }
        mCrossSize = count;
        mCross = QVector<double>(count * count);
        for (int a = 0; a < count; ++a)
            for (int b = a; b < count; ++b) {
                double sum = 0.0;
                for (int i = 0; i < n; ++i)
                    sum += mW(i) * centred[a][i] * centred[b][i];
                mCross[a * count + b] = mCross[b * count + a] = sum;
            }
        mTotalSS = mCross[count * count - 1];
        return SubsetFitFailure::None;
    }
    if (n <= 1)
        return SubsetFitFailure::FewerDataThanColumns;
    bool converged = true;
    velt_vector estimates;
    double statistic = 0.0;
    // The baseline has a single column of ones. Its fitted means go to the score statistic and its
    // deviance to the R-square of each FitIterative call.
    if (!FitRegressionModel(mType, mZeroIntercept, velt_matrix(n, 1, 1.0), mW, mY, estimates, false, &converged,
                            &mNullMeans, nullptr, &statistic, nullptr))
        return converged ? SubsetFitFailure::NotInverted : SubsetFitFailure::NotConverged;
    mNullDeviance = mKind == RegressionKind::Poisson ? -2.0 * statistic : statistic;
    return SubsetFitFailure::None;
}

// Columns of X in model order, the intercept first. A term beyond the end of includedTerms counts
// as left out.
QVector<int> SubsetDesign::Columns(const QVector<bool>& includedTerms) const
{
    QVector<int> columns;
    if (!mZeroIntercept)
        columns.append(0);
    for (int t = 0; t < mTermColumns.size(); ++t)
        if (t < includedTerms.size() && includedTerms[t])
            columns += mTermColumns[t];
    return columns;
}

SubsetFitFailure SubsetDesign::Fit(const QVector<bool>& includedTerms, SubsetFitSummary& summary) const
{
    const QVector<int> columns = Columns(includedTerms);
    const int n = mX.rows();
    if (columns.isEmpty()) {
        // A zero-intercept model without terms: nothing is fitted, every y is its own residual.
        double squares = 0.0;
        for (int i = 0; i < n; ++i)
            squares += mW(i) * mY[i] * mY[i];
        summary.fitStatistic = squares;
        summary.columns = 0;
        summary.observations = n;
        summary.meanSquaredError = squares / n;
        return SubsetFitFailure::None;
    }
    // There must be more observations than columns, or the division by n - k in LinearSummary
    // would have no positive divisor.
    if (n <= columns.size())
        return SubsetFitFailure::FewerDataThanColumns;
    return mKind == RegressionKind::Linear ? FitLinear(columns, summary) : FitIterative(columns, summary);
}

// Cholesky factor of the candidate's cross products, a column at a time in model order; a column
// that the ones before it explain is left out, as the collinearity removal of a full fit would.
SubsetFitFailure SubsetDesign::FitLinear(const QVector<int>& columns, SubsetFitSummary& summary) const
{
    const int first = mZeroIntercept ? 0 : 1;
    const int yIndex = mCrossSize - 1;
    QVector<int> candidates;
    for (int c : columns)
        if (c >= first)
            candidates.append(c - first);
    const int p = candidates.size();
    // Rows and columns of L go by place in candidates, and kept lists the places in use. The row
    // of a dropped column stays zero and is never read.
    QVector<double> L(p * p, 0.0);
    QVector<double> z(p, 0.0);
    QVector<int> kept;
    double explained = 0.0;
    for (int a = 0; a < p; ++a) {
        const int ca = candidates[a];
        const double own = mCross[ca * mCrossSize + ca];
        QVector<double> row(kept.size());
        double remaining = own;
        double target = mCross[ca * mCrossSize + yIndex];
        // Forward substitution against the kept columns. With products 4, 2, 5 and y products 8,
        // 6, the first column gives L = 2, z = 4; the second gives row = 1, remaining = 5 - 1 = 4,
        // target = 6 - 4 = 2, so L = 2, z = 1. Explained is 16 + 1 = 17.
        for (int b = 0; b < kept.size(); ++b) {
            const int cb = candidates[kept[b]];
            double value = mCross[ca * mCrossSize + cb];
            for (int m = 0; m < b; ++m)
                value -= row[m] * L[kept[b] * p + kept[m]];
            value /= L[kept[b] * p + kept[b]];
            row[b] = value;
            remaining -= value * value;
            target -= value * z[kept[b]];
        }
        // Written as negated comparisons so that a NaN also drops the column instead of reaching
        // the square root.
        if (!(own > 0.0) || !(remaining > DependenceTolerance * own))
            continue;
        for (int b = 0; b < kept.size(); ++b)
            L[a * p + kept[b]] = row[b];
        L[a * p + a] = std::sqrt(remaining);
        z[a] = target / L[a * p + a];
        explained += z[a] * z[a];
        kept.append(a);
    }
    // The centred-out intercept still costs a degree of freedom. With one, k is at least 1, so the
    // failure below arises just for zero-intercept models whose columns were all dropped.
    const int k = kept.size() + first;
    if (k == 0)
        return SubsetFitFailure::TooCloseToSingular;
    summary = LinearSummary(mCross[yIndex * mCrossSize + yIndex] - explained, k);
    return SubsetFitFailure::None;
}

// sse is the residual sum of squares and k the number of fitted columns, intercept included; k
// must be below the number of observations. With total 100, sse 20, n 12 and k 2, the mean squared
// error is 2, R-square 0.8 and the adjusted one 1 - 2 / (100 / 11) = 0.78.
SubsetFitSummary SubsetDesign::LinearSummary(double sse, int k) const
{
    SubsetFitSummary summary;
    const int n = mX.rows();
    const double total = mCross[mCrossSize * mCrossSize - 1];
    // Subtracting the explained part from the total can round to slightly below zero, which the
    // logarithms below would turn into NaN.
    if (sse < 0.0)
        sse = 0.0;
    summary.fitStatistic = sse;
    summary.meanSquaredError = sse / (n - k);
    if (mZeroIntercept) {
        summary.rSquared = (total - sse) / total;
        summary.adjustedRSquared = 1.0 - summary.meanSquaredError / (total / n);
    } else {
        summary.rSquared = (total - sse) / total;
        // The negated test also turns the NaN of a constant y (0 / 0) into 0.
        if (!(summary.rSquared > 0.0))
            summary.rSquared = 0.0;
        summary.adjustedRSquared = 1.0 - summary.meanSquaredError / (total / (n - 1));
    }
    summary.aic = n * std::log(sse / n) + 2.0 * k;
    summary.sic = n * std::log(sse / n) + k * std::log(double(n));
    summary.observations = n;
    summary.columns = k;
    return summary;
}

// Sweeps of the cross products (Goodnight's operator): sweeping a column in replaces the matrix by
// the regression of every other column on the swept ones, so the last diagonal entry is the
// residual sum of squares of y. Sweeping the same column again takes it out.
namespace {

class CrossSweep
{
public:
    // start: the matrix before any sweep (kept for Reset); reference: each column's own sum of
    // squares, against which a column counts as explained.
    CrossSweep(const QVector<double>& start, const QVector<double>& reference, int size)
        : mStart(start), mReference(reference), mA(start), mRow(std::size_t(size)), mSize(size), mSwept(size, false)
    {
    }

    // Takes effect at the next Reset; the current sweeps go on with the old matrix.
    void SetStart(const QVector<double>& start) { mStart = start; }

    void Reset()
    {
        mA = mStart;
        std::fill(mSwept.begin(), mSwept.end(), false);
        mCount = 0;
    }

    // False, sweeping nothing, for a column that the swept ones explain.
    bool In(int k)
    {
        // The diagonal entry is what the swept columns leave unexplained of column k. For a column
        // already swept it is negative, so a second In changes nothing.
        const double d = mA[k * mSize + k];
        if (!(d > DependenceTolerance * mReference[k]))
            return false;
        // Sweep reads mSwept[k] to choose its direction, so the flag may change only after the
        // call, here and in Out.
        Sweep(k);
        mSwept[k] = true;
        ++mCount;
        return true;
    }

    void Out(int k)
    {
        if (!mSwept[k])
            return;
        Sweep(k);
        mSwept[k] = false;
        --mCount;
    }

    int Count() const { return mCount; }
    double Residual() const { return mA[mSize * mSize - 1]; }
    double At(int i, int j) const { return i <= j ? mA[i * mSize + j] : mA[j * mSize + i]; }

private:
    // The matrix is symmetric, so only its upper triangle (j >= i) is kept up to date: every row
    // takes its multiple of row k in one pass the compiler can vectorise, and row and column k
    // are set afterwards from the copy of row k.
    void Sweep(int k)
    {
        // For the matrix 4, 2, 5 and k = 0, sweeping in leaves 5 - 2 * 2 / 4 = 4 in the other
        // diagonal entry, 0.5 beside the pivot and -0.25 as the pivot. Sweeping again with sign -1
        // gives 4 + 0.25 / 0.25 = 5, then 2 and 4, the start values.
        const int m = mSize;
        double* a = mA.data();
        const double d = a[k * m + k];
        const double sign = mSwept[k] ? -1.0 : 1.0;
        double* row = mRow.data();
        for (int j = 0; j < m; ++j)
            row[j] = j < k ? a[j * m + k] : a[k * m + j];
        for (int i = 0; i < m; ++i) {
            if (i == k)
                continue;
            double* target = a + i * m;
            const double factor = row[i] / d;
            for (int j = i; j < m; ++j)
                target[j] -= factor * row[j];
        }
        for (int j = 0; j < m; ++j)
            (j < k ? a[j * m + k] : a[k * m + j]) = sign * row[j] / d;
        a[k * m + k] = -1.0 / d;
    }

    QVector<double> mStart;
    QVector<double> mReference;
    QVector<double> mA;
    std::vector<double> mRow;
    int mSize;
    QVector<bool> mSwept;
    int mCount = 0;
};

// Terms coming in and going out of a CrossSweep with all their columns; a column that the others
// explain waits and is tried again after every removal.
class TermSweeps
{
public:
    // Keeps a reference to the sweep, which must outlive this object and be changed through it
    // alone, or mIncluded and mWaiting no longer match the matrix.
    TermSweeps(CrossSweep& sweep, const QVector<QVector<int>>& columns)
        : mSweep(sweep), mColumns(columns), mIncluded(columns.size(), false)
    {
    }

    void Reset()
    {
        mSweep.Reset();
        mWaiting.clear();
        std::fill(mIncluded.begin(), mIncluded.end(), false);
    }

    void Toggle(int term)
    {
        mIncluded[term] = !mIncluded[term];
        if (mIncluded[term]) {
            for (int c : mColumns[term])
                if (!mSweep.In(c))
                    mWaiting.append(c);
            return;
        }
        // A column of the leaving term is either swept or waiting. Out ignores the waiting ones
        // and removeAll the swept ones, so both calls can be made for each column.
        for (int c : mColumns[term]) {
            mSweep.Out(c);
            mWaiting.removeAll(c);
        }
        if (mWaiting.isEmpty())
            return;
        // If two terms hold the same column values, the second one waits while the first is in.
        // Once the first leaves, the second is swept in here, so the rank and residual are right
        // for the terms that remain.
        const QVector<int> retry = mWaiting;
        mWaiting.clear();
        for (int c : retry)
            if (!mSweep.In(c))
                mWaiting.append(c);
    }

private:
    CrossSweep& mSweep;
    QVector<QVector<int>> mColumns;
    QVector<bool> mIncluded;
    QVector<int> mWaiting;
};

// Successive positions 0, 1, 2, 3 give 0, 1, 3, 2, each one bit away from the last, so a scan
// changes one term per step.
int GrayCode(int position) { return position ^ (position >> 1); }

// The bit in which the Gray codes of position - 1 and position differ.
int ChangedBit(int position)
{
    // position must be at least 1, as the callers ensure. Position 4 compares codes 6 and 2, which
    // differ in bit 2.
    const int changed = GrayCode(position) ^ GrayCode(position - 1);
    int bit = 0;
    while (!((changed >> bit) & 1))
        ++bit;
    return bit;
}

} // namespace

// A subset is numbered with term t at bit termCount - 1 - t, and sse and columns are indexed by
// that number. firstOuter and lastOuter (exclusive) are Gray code positions, not subset numbers;
// since each position has its own code, separate ranges write separate entries. The entry of the
// empty subset is left untouched.
void SubsetDesign::ScanLinearSubsets(int firstOuter, int lastOuter, int innerTerms, double* sse, int* columns) const
{
    const int termCount = mTermColumns.size();
    const int offset = mZeroIntercept ? 0 : 1;
    const int outerTerms = termCount - innerTerms;
    QVector<double> reference(mCrossSize);
    for (int c = 0; c < mCrossSize; ++c)
        reference[c] = mCross[c * mCrossSize + c];
    QVector<QVector<int>> outerColumns;
    for (int t = 0; t < outerTerms; ++t) {
        QVector<int> cross;
        for (int c : mTermColumns[t])
            cross << c - offset;
        outerColumns << cross;
    }
    // The inner terms' columns and y, as they stand in the swept matrix, make the small matrix.
    QVector<int> picked;
    QVector<QVector<int>> innerColumns;
    for (int t = outerTerms; t < termCount; ++t) {
        QVector<int> places;
        for (int c : mTermColumns[t]) {
            places << picked.size();
            picked << c - offset;
        }
        innerColumns << places;
    }
    picked << mCrossSize - 1;
    const int size = picked.size();
    // The small sweeps judge dependence against the original sums of squares. Measured against
    // what the outer terms leave, a column they fully explain would be compared with its own
    // rounding error and could pass.
    QVector<double> smallReference(size);
    for (int a = 0; a < size; ++a)
        smallReference[a] = reference[picked[a]];
    CrossSweep big(mCross, reference, mCrossSize);
    TermSweeps outer(big, outerColumns);
    QVector<double> start(size * size, 0.0);
    CrossSweep small(start, smallReference, size);
    TermSweeps inner(small, innerColumns);
    const int innerCount = 1 << innerTerms;
    for (int position = firstOuter; position < lastOuter; ++position) {
        const int outerSubset = GrayCode(position);
        // A range may start anywhere, so its first outer subset is built from scratch; later ones
        // differ from their predecessor by one term.
        if (position == firstOuter) {
            outer.Reset();
            for (int t = 0; t < outerTerms; ++t)
                if ((outerSubset >> (outerTerms - 1 - t)) & 1)
                    outer.Toggle(t);
        } else {
            outer.Toggle(outerTerms - 1 - ChangedBit(position));
        }
        // After the outer sweeps these entries are the products of the residuals given the outer
        // terms, so sweeping the small matrix continues the same regression at a lower cost per
        // step. The upper triangle is enough, as CrossSweep reads no other part.
        for (int a = 0; a < size; ++a)
            for (int b = a; b < size; ++b)
                start[a * size + b] = big.At(picked[a], picked[b]);
        small.SetStart(start);
        inner.Reset();
        for (int q = 0; q < innerCount; ++q) {
            if (q > 0)
                inner.Toggle(innerTerms - 1 - ChangedBit(q));
            // With 3 outer and 2 inner terms, position 2 has code 011 and q = 3 has code 10, which
            // gives 01110 = 14: terms 1, 2 and 3, counted from 0.
            const int subset = (outerSubset << innerTerms) | GrayCode(q);
            if (subset == 0)
                continue;
            sse[subset] = small.Residual();
            columns[subset] = big.Count() + small.Count() + offset;
        }
    }
}

// Relies on mNullDeviance and mNullMeans from Prepare. A copy of the selected columns is made
// because the collinearity removal works on the matrix it is given.
SubsetFitFailure SubsetDesign::FitIterative(const QVector<int>& columns, SubsetFitSummary& summary) const
{
    const int n = mX.rows();
    FittedModel model;
    model.type = mType;
    model.kind = mKind;
    model.zeroIntercept = mZeroIntercept;
    model.X = velt_matrix(n, columns.size());
    for (int j = 0; j < columns.size(); ++j)
        for (int i = 0; i < n; ++i)
            model.X(i, j) = mX(i, columns[j]);
    model.W = mW;
    model.y = mY;
    QVector<int> removed;
    if (!RemoveCollinearColumns(model.X, removed))
        return SubsetFitFailure::TooCloseToSingular;
    bool converged = true;
    if (!FitRegressionModel(mType, mZeroIntercept, model.X, mW, mY, model.estimates, false, &converged, &model.means,
                            nullptr, &model.statistic, nullptr))
        return converged ? SubsetFitFailure::NotInverted : SubsetFitFailure::NotConverged;
    // Counted on the matrix as the removal left it, so the penalties below do not charge for
    // dropped columns.
    const int k = model.X.cols();
    // For Poisson the statistic enters the deviance times -2, as in Prepare, so that both
    // deviances are on one scale; fitStatistic keeps the unconverted value.
    const double deviance = mKind == RegressionKind::Poisson ? -2.0 * model.statistic : model.statistic;
    summary.fitStatistic = model.statistic;
    // Likelihood-ratio R-square: a null deviance of 120, a deviance of 100 and 50 observations
    // give 1 - exp(-0.4) = 0.33.
    summary.rSquared = 1.0 - std::exp(-(mNullDeviance - deviance) / n);
    summary.aic = deviance + 2.0 * k;
    summary.sic = deviance + k * std::log(double(n));
    summary.observations = n;
    summary.columns = k;
    const double score = ComputeScoreStatistic(model, mNullMeans);
    summary.scoreChiSquare = std::isfinite(score) ? score : 0.0;
    return SubsetFitFailure::None;
}

// The message for a failure with the interval's text filled in; None yields a null string.
QString SubsetFailureText(SubsetFitFailure failure, const QString& interval)
{
    switch (failure) {
    case SubsetFitFailure::FewerDataThanColumns:
        return QStringLiteral("Stepwise regression: There are fewer data than variables in time interal %1. "
                              "Skipping calculations.")
            .arg(interval);
    case SubsetFitFailure::TooCloseToSingular:
        return QStringLiteral("Stepwise regression: Regression matrix is too close to singular in the interval %1. "
                              "Skipping calculations.")
            .arg(interval);
    case SubsetFitFailure::NotConverged:
        return QStringLiteral("Stepwise regression: Newton-Raphson iteration failed to converge in the interval %1.")
            .arg(interval);
    case SubsetFitFailure::NotInverted:
        return QStringLiteral("Stepwise regression: Regression matrix couldn't be inverted in the interval %1.")
            .arg(interval);
    case SubsetFitFailure::None: break;
    }
    return QString();
}
