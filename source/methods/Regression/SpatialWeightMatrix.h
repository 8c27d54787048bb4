#pragma once
// The spatial weight set of a regression interval as a matrix over the objects that enter it: row
// and column r stand for the r-th valid object, entry (r, c) is the weight of the object of column c
// as a neighbour of the object of row r, as the weight set gives it (widened from single precision,
// never standardised here). The matrix is kept by rows of its non-zero entries, since every product
// the fits need runs over the links only; a dense copy is made only for what needs one.

#include "PluginAPI.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <QSet>
#include <QVector>

#include <functional>

class SparseWeights
{
public:
    SparseWeights() = default;
    // rows[r]: the (column, weight) pairs of row r in the order given; a repeated column adds up.
    explicit SparseWeights(const QVector<QVector<QPair<int, double>>>& rows);

    int Size() const { return mOffsets.size() - 1; }
    int LinkCount() const { return mColumns.size(); }
    double Sum() const;
    bool AllZero() const;

    velt_vector Times(const velt_vector& v) const;
    velt_vector TransposeTimes(const velt_vector& v) const;
    // W X and W' X, column by column.
    velt_matrix Times(const velt_matrix& X) const;
    velt_matrix TransposeTimes(const velt_matrix& X) const;

    // tr(W W), tr(W' W) and the sum of the squares of W + W'.
    double TraceOfSquare() const;
    double FrobeniusSquare() const;
    // tr(W M) and tr(W' M) = the sum of W * M element by element, for a dense N x N M.
    double TraceTimes(const velt_matrix& M) const;
    double ElementwiseSum(const velt_matrix& M) const;

    velt_matrix Dense() const;

    // The weight of entry (r, c), 0 when there is no link.
    double Weight(int r, int c) const;

    template <typename F>
    void ForEach(F f) const
    {
        for (int r = 0; r + 1 < mOffsets.size(); ++r)
            for (int e = mOffsets[r]; e < mOffsets[r + 1]; ++e)
                f(r, mColumns[e], mValues[e]);
    }

private:
    QVector<int> mOffsets { 0 };
    QVector<int> mColumns;
    QVector<double> mValues;
};

enum class WeightMatrixResult {
    Built,
    // The weights could not be had, or a row could not be re-weighted around the missing objects.
    Failed,
    // No object has a neighbour, or the matrix is too large; the message has been shown.
    Refused,
    Cancelled
};

// The largest number of objects a weight matrix is built for.
constexpr int MaximumWeightMatrixRows = 32767;

// Rows of the valid ids (ascending; exactly the ids 0 .. objectCount - 1 that are not missing) at
// the interval's middle time. Progress goes 0 .. 50 for the weights and 50 .. 100 for the rows.
WeightMatrixResult BuildSpatialWeightMatrix(int objectCount, int weightSetId, const QVector<int>& validIds,
                                            const QSet<int>& missingIds, const Interval& interval,
                                            SparseWeights& weights);

// All eigenvalues of W. A matrix similar to a symmetric one through a diagonal scaling (a symmetric
// set, or a row-standardised symmetric one) is solved as that symmetric matrix: its eigenvalues are
// real and the symmetric solver is much faster, on a band once the objects are reordered when the
// links allow a narrow one. Otherwise the general (Hessenberg QR) solver.
bool WeightEigenvalues(const SparseWeights& weights, QVector<double>& realParts, QVector<double>& imaginaryParts);

// The position of each object in an order that keeps W's links near the diagonal (reverse
// Cuthill-McKee), and the widest distance of a link from it.
QVector<int> BandOrder(const SparseWeights& weights, int& bandwidth);

// (I - rW)^-1, from LU factors on the band of BandOrder when it is narrow, else dense. False when
// I - rW is singular.
bool ShiftedInverse(const SparseWeights& weights, double r, velt_matrix& inverse);

// The D with D W D^-1 symmetric (D diagonal, positive), when there is one; empty otherwise.
QVector<double> SymmetrisingScale(const SparseWeights& weights);

// The form of W the fits work on when it has a symmetric similar one: the scale D (empty when there
// is none) and, with it, the objects' positions on the band of BandOrder and the band's width.
struct SymmetricBand
{
    QVector<double> scale;
    QVector<int> position;
    int bandwidth = 0;
    int size = 0;

    // Symmetric on a band under a quarter of the objects: the band solvers' work grows with n^2
    // times the width instead of n^3, and nothing N x N is formed.
    bool Narrow() const { return !scale.isEmpty() && 4 * bandwidth < size; }
};

SymmetricBand SymmetricBandOf(const SparseWeights& weights);

// Entry (r, c) of that symmetric D W D^-1 for the link (r, c, w): the geometric mean of the link's
// two directions, which is what the scaling gives, without its rounding.
double SymmetricWeight(const SparseWeights& weights, int r, int c, double w);
