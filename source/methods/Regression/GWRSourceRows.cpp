/*
 * Holds one interval's source data as a flat block of records and cuts local designs out of it.
 * Read fills the block from a stored model, SetRows from ready-made matrices; both first reset the
 * object, so nothing carries over from an earlier time. Local then copies the usable records of
 * one neighbour set into matrices of its own and changes no member.
 */
#include "GWRSourceRows.h"

#include "VELT_ConstDataContainer.h"

#include <cmath>
#include <vector>

DesignResult GWRSourceRows::Read(const RegressionModel& model, qint64 time, bool useWeights, int weightDatasetId)
{
    *this = GWRSourceRows();
    ModelDesign design;
    const DesignResult built = BuildModelDesign(model, time, useWeights, weightDatasetId, false, nullptr, design);
    // On any other result the object stays reset: no objects, width 0, and Row gives null for any
    // id.
    if (built != DesignResult::Built)
        return built;
    mZeroIntercept = design.zeroIntercept;
    mCodes = design.codes;
    mWidth = design.X.cols();
    // A record is the design row, then the response at mWidth and the prior weight at mWidth + 1.
    // With 3 columns the stride is 5 and object 2 starts at entry 10.
    mStride = mWidth + 2;
    const int n = design.objectCount;
    mStatus.fill(Incomplete, n);
    mResponse.fill(0.0, n);
    mHasResponse.fill(false, n);
    mRecords.assign(std::size_t(n) * mStride, 0.0);
    // Objects met neither here nor among the prediction rows stay Incomplete with a record of
    // zeros.
    for (int r = 0; r < design.X.rows(); ++r) {
        const int object = design.rowIds[r];
        mStatus[object] = Usable;
        double* record = Record(object);
        for (int c = 0; c < mWidth; ++c)
            record[c] = design.X(r, c);
        record[mWidth + 1] = design.W(r);
    }
    // These objects have a complete row but can't be fitted on: RowOnly keeps them out of Local
    // while Row still returns them.
    for (auto it = design.predictionRows.cbegin(); it != design.predictionRows.cend(); ++it) {
        mStatus[it.key()] = RowOnly;
        double* record = Record(it.key());
        for (int c = 0; c < mWidth; ++c)
            record[c] = it.value()[c];
        record[mWidth + 1] = 0.0;
    }
    // Read from the dependent dataset itself, so an object whose design row is incomplete can
    // still report a response.
    const VELT_ConstDataContainer response(model.GetDependentId(), time, 0, false);
    for (int object = 0; object < n && object < response.count(); ++object) {
        if (response.isMissing(object))
            continue;
        const double value = response.isIntegerData()
                                 ? double(response.isSignedIntegerData() ? response.intvalue(object)
                                                                         : qint64(response.uintvalue(object)))
                                 : response.value(object);
        if (std::isfinite(value)) {
            mResponse[object] = value;
            mHasResponse[object] = true;
        }
    }
    for (int object = 0; object < n; ++object)
        Record(object)[mWidth] = mResponse[object];
    return DesignResult::Built;
}

void GWRSourceRows::SetRows(const velt_matrix& X, const velt_vector& y, const QVector<int>& codes, bool zeroIntercept)
{
    *this = GWRSourceRows();
    mZeroIntercept = zeroIntercept;
    mCodes = codes;
    mWidth = X.cols();
    mStride = mWidth + 2;
    const int n = X.rows();
    mStatus.fill(Usable, n);
    mHasResponse.fill(true, n);
    mResponse.resize(n);
    mRecords.assign(std::size_t(n) * mStride, 0.0);
    for (int r = 0; r < n; ++r) {
        mResponse[r] = y[r];
        double* record = Record(r);
        for (int c = 0; c < mWidth; ++c)
            record[c] = X(r, c);
        record[mWidth] = y[r];
        record[mWidth + 1] = 1.0;
    }
}

const double* GWRSourceRows::Row(int object) const
{
    if (object < 0 || object >= mStatus.size() || mStatus[object] == Incomplete)
        return nullptr;
    // The pointer leads into mRecords and is invalid after the next Read or SetRows.
    return Record(object);
}

bool GWRSourceRows::Local(const QVector<int>& ids, LocalDesign& design) const
{
    design = LocalDesign();
    const int* neighbours = ids.constData();
    const Status* status = mStatus.constData();
    QVector<int> used(ids.size());
    int* usedOut = used.data();
    int count = 0;
    // The records of the usable neighbours, read once.
    std::vector<const double*> records;
    records.reserve(ids.size());
    for (int m = 0; m < ids.size(); ++m) {
        const int object = neighbours[m];
        const bool inRange = object >= 0 && object < mStatus.size();
        const Status state = inRange ? status[object] : Incomplete;
        if (m == 0) {
            design.ownRowMissing = state == Incomplete;
            design.ownResponseMissing = state != Usable;
        }
        if (state == Usable) {
            usedOut[count++] = m;
            records.push_back(Record(object));
        }
    }
    used.resize(count);
    // The own flags are already set here, so a caller can read them after a false result too; X
    // and y are still empty.
    if (count == 0)
        return false;
    const int first = mZeroIntercept ? 0 : 1;
    for (int c = 0; c < first; ++c)
        design.keptColumns << c;
    // A column that is zero over the whole neighbour set would make the local fit singular, so it
    // is dropped. If column 2 of 0 to 3 is zero throughout, keptColumns is 0, 1, 3.
    for (int c = first; c < mWidth; ++c)
        for (const double* record : records)
            if (record[c] != 0.0) {
                design.keptColumns << c;
                break;
            }
    // Can happen only without an intercept, since otherwise column 0 has been kept above.
    if (design.keptColumns.isEmpty())
        return false;
    const int width = design.keptColumns.size();
    design.X = velt_matrix(count, width);
    design.y = velt_vector(count);
    design.priorWeights.resize(count);
    design.validIds.resize(count);
    design.positions = used;
    // Written straight into the column-major storage of the new matrix.
    double* x = design.X.data();
    double* y = design.y.data();
    double* priorWeights = design.priorWeights.data();
    int* validIds = design.validIds.data();
    const int* kept = design.keptColumns.constData();
    for (int r = 0; r < count; ++r) {
        const double* record = records[r];
        // Column c starts at c * count: with 3 rows, row 1 of column 2 is entry 7.
        for (int c = 0; c < width; ++c)
            x[qint64(c) * count + r] = record[kept[c]];
        y[r] = record[mWidth];
        priorWeights[r] = record[mWidth + 1];
        validIds[r] = neighbours[usedOut[r]];
    }
    return true;
}
