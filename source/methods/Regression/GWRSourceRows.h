#pragma once
// The source observations of geographically weighted regression at one time, read once so that
// the many local designs of an interval read memory only: every object's design row (in the
// columns that some usable object has away from zero), response and prior weight, and the local
// design of a neighbour set made from them.

#include "ModelDesign.h"

#include <QVector>

#include <vector>

// The design of one neighbour set: the usable neighbours in neighbour order, the columns that some
// of them have away from zero (the intercept always kept).
struct LocalDesign
{
    velt_matrix X;
    velt_vector y;
    // The prior weight of each row (1 without a weight dataset).
    QVector<double> priorWeights;
    // Per row, the object id and its position in the neighbour set.
    QVector<int> validIds;
    QVector<int> positions;
    // The columns of the source rows that X keeps, in order.
    QVector<int> keptColumns;
    bool ownRowMissing = false;
    bool ownResponseMissing = false;
};

class GWRSourceRows
{
public:
    // False when no object has a usable row (NoData) or the user cancelled while reading.
    DesignResult Read(const RegressionModel& model, qint64 time, bool useWeights, int weightDatasetId);

    // Rows given as they are, every object usable with prior weight 1: for fits outside a project.
    void SetRows(const velt_matrix& X, const velt_vector& y, const QVector<int>& codes, bool zeroIntercept);

    int ObjectCount() const { return mStatus.size(); }
    // The columns of every row: the intercept (unless zero-intercept) and the kept model columns.
    int Width() const { return mWidth; }
    bool ZeroIntercept() const { return mZeroIntercept; }
    // The code of each non-intercept column (term index << 16 | place in the term).
    const QVector<int>& Codes() const { return mCodes; }

    // The object has a response (a finite dependent value); its value.
    bool HasResponse(int object) const { return object >= 0 && object < mHasResponse.size() && mHasResponse[object]; }
    double Response(int object) const { return mResponse[object]; }
    // The object's design row, also when its response or weight is missing; null when a value the
    // row needs is missing.
    const double* Row(int object) const;

    // The design of the neighbours ids. The own flags tell whether position 0 failed its row or its
    // response; they are meaningful for a set headed by its own object only. False when no
    // neighbour is usable.
    bool Local(const QVector<int>& ids, LocalDesign& design) const;

private:
    enum Status : char { Usable, RowOnly, Incomplete };
    // Object by object: the design row, the response and the prior weight, so that a neighbour's
    // values lie together in memory (a usable row has all three, a row only the row).
    double* Record(int object) { return mRecords.data() + std::size_t(object) * mStride; }
    const double* Record(int object) const { return mRecords.data() + std::size_t(object) * mStride; }

    QVector<Status> mStatus;
    std::vector<double> mRecords;
    int mStride = 0;
    QVector<double> mResponse;
    QVector<bool> mHasResponse;
    QVector<int> mCodes;
    int mWidth = 0;
    bool mZeroIntercept = false;
};
