#include "GWRSourceRows.h"

#include "VELT_ConstDataContainer.h"

#include <cmath>
#include <vector>

DesignResult GWRSourceRows::Read(const RegressionModel& model, qint64 time, bool useWeights, int weightDatasetId)
{
    *this = GWRSourceRows();
    ModelDesign design;
    const DesignResult built = BuildModelDesign(model, time, useWeights, weightDatasetId, false, nullptr, design);
    if (built != DesignResult::Built)
        return built;
    mZeroIntercept = design.zeroIntercept;
    mCodes = design.codes;
    mWidth = design.X.cols();
    const int n = design.objectCount;
    mStatus.fill(Incomplete, n);
    mRowIndex.fill(-1, n);
    mResponse.fill(0.0, n);
    mHasResponse.fill(false, n);
    mRows.reserve((design.X.rows() + design.predictionRows.size()) * mWidth);
    for (int r = 0; r < design.X.rows(); ++r) {
        const int object = design.rowIds[r];
        mStatus[object] = Usable;
        mRowIndex[object] = mPriorWeights.size();
        for (int c = 0; c < mWidth; ++c)
            mRows << design.X(r, c);
        mPriorWeights << design.W(r);
    }
    for (auto it = design.predictionRows.cbegin(); it != design.predictionRows.cend(); ++it) {
        mStatus[it.key()] = RowOnly;
        mRowIndex[it.key()] = mPriorWeights.size();
        for (int c = 0; c < mWidth; ++c)
            mRows << it.value()[c];
        mPriorWeights << 0.0;
    }
    const VELT_ConstDataContainer response(model.GetDependentId(), time, 0, false);
    for (int object = 0; object < n && object < response.count(); ++object) {
        if (response.isMissing(object))
            continue;
        const double value = response.isIntegerData()
            ? double(response.isSignedIntegerData() ? response.intvalue(object) : qint64(response.uintvalue(object)))
            : response.value(object);
        if (std::isfinite(value)) {
            mResponse[object] = value;
            mHasResponse[object] = true;
        }
    }
    return DesignResult::Built;
}

void GWRSourceRows::SetRows(const velt_matrix& X, const velt_vector& y, const QVector<int>& codes, bool zeroIntercept)
{
    *this = GWRSourceRows();
    mZeroIntercept = zeroIntercept;
    mCodes = codes;
    mWidth = X.cols();
    const int n = X.rows();
    mStatus.fill(Usable, n);
    mHasResponse.fill(true, n);
    mPriorWeights.fill(1.0, n);
    mResponse.resize(n);
    mRowIndex.resize(n);
    mRows.reserve(n * mWidth);
    for (int r = 0; r < n; ++r) {
        mRowIndex[r] = r;
        mResponse[r] = y[r];
        for (int c = 0; c < mWidth; ++c)
            mRows << X(r, c);
    }
}

const double* GWRSourceRows::Row(int object) const
{
    if (object < 0 || object >= mStatus.size() || mStatus[object] == Incomplete)
        return nullptr;
    return mRows.constData() + qint64(mRowIndex[object]) * mWidth;
}

bool GWRSourceRows::Local(const QVector<int>& ids, LocalDesign& design) const
{
    design = LocalDesign();
    QVector<int> used;
    used.reserve(ids.size());
    // The rows of the usable neighbours, read once.
    std::vector<const double*> rows;
    rows.reserve(ids.size());
    for (int m = 0; m < ids.size(); ++m) {
        const int object = ids[m];
        const bool inRange = object >= 0 && object < mStatus.size();
        const Status status = inRange ? mStatus[object] : Incomplete;
        if (m == 0) {
            design.ownRowMissing = status == Incomplete;
            design.ownResponseMissing = status != Usable;
        }
        if (status == Usable) {
            used << m;
            rows.push_back(mRows.constData() + qint64(mRowIndex[object]) * mWidth);
        }
    }
    if (used.isEmpty())
        return false;
    const int first = mZeroIntercept ? 0 : 1;
    for (int c = 0; c < first; ++c)
        design.keptColumns << c;
    for (int c = first; c < mWidth; ++c)
        for (const double* row : rows)
            if (row[c] != 0.0) {
                design.keptColumns << c;
                break;
            }
    if (design.keptColumns.isEmpty())
        return false;
    const int count = used.size();
    const int width = design.keptColumns.size();
    design.X = velt_matrix(count, width);
    design.y = velt_vector(count);
    design.priorWeights.resize(count);
    design.validIds.resize(count);
    design.positions = used;
    // Written straight into the column-major storage of the new matrix.
    double* x = design.X.data();
    double* y = design.y.data();
    const int* kept = design.keptColumns.constData();
    for (int r = 0; r < count; ++r) {
        const int object = ids[used[r]];
        const double* row = rows[r];
        for (int c = 0; c < width; ++c)
            x[qint64(c) * count + r] = row[kept[c]];
        y[r] = mResponse[object];
        design.priorWeights[r] = mPriorWeights[mRowIndex[object]];
        design.validIds[r] = object;
    }
    return true;
}
