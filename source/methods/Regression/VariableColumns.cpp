/*
 * Loads each dataset into a dense column and clears an object's flag as soon as one column has no
 * finite value for it. The queries then read only these two stores, so the datasets are not
 * touched again. Columns follow the order of the ids given.
 */
#include "VariableColumns.h"

#include "PluginAPI.h"

#include <cmath>

// mComplete is sized from mObjectCount, which must therefore stay declared before it.
VariableColumns::VariableColumns(const QVector<int>& datasetIds, qint64 time, int objectCount)
    : mObjectCount(std::max(objectCount, 0)), mComplete(mObjectCount, 1)
{
    for (int id : datasetIds) {
        QVector<double> column(mObjectCount, 0.0);
        const VELT_ConstDataContainer data(id, time, 0, false);
        const bool numeric = data.isValid() && data.isNumericData();
        const bool unsignedVector = data.isVectorData() && data.isUnsignedIntegerData();
        // A dataset that is invalid or not numeric counts 0 values, which marks all objects
        // incomplete but still adds its column, so column numbers match the ids.
        const int count = numeric ? std::min(data.count(), mObjectCount) : 0;
        for (int i = 0; i < mObjectCount; ++i) {
            if (i >= count || data.isMissing(i)) {
                mComplete[i] = 0;
                continue;
            }
            const double x = unsignedVector ? double(data.uintvalue(i)) : data.value(i);
            // A gap keeps the 0.0 fill; only mComplete tells it from a real zero.
            if (!std::isfinite(x))
                mComplete[i] = 0;
            else
                column[i] = x;
        }
        mColumns << column;
    }
}

QSet<int> VariableColumns::Missing() const
{
    QSet<int> missing;
    for (int i = 0; i < mObjectCount; ++i)
        if (!mComplete[i])
            missing.insert(i);
    return missing;
}

// Duplicates stay and out-of-range indices drop out: with 2 and 4 complete, {4, -1, 2, 2} gives
// {4, 2, 2}.
QVector<int> VariableColumns::CompleteAmong(const QVector<int>& candidates) const
{
    QVector<int> objects;
    for (int o : candidates)
        if (o >= 0 && o < mObjectCount && mComplete[o])
            objects << o;
    return objects;
}

// Indices are not checked here.
velt_matrix VariableColumns::Rows(const QVector<int>& objects) const
{
    velt_matrix X(objects.size(), mColumns.size());
    for (int j = 0; j < mColumns.size(); ++j) {
        const QVector<double>& column = mColumns[j];
        for (int r = 0; r < objects.size(); ++r)
            X(r, j) = column[objects[r]];
    }
    return X;
}

bool IsNumericVariable(int datasetId)
{
    if (datasetId < 0)
        return false;
    const DatasetProps props = VELT_GetDatasetProperties(datasetId);
    return props.id >= 0 && (props.dataType & 0x703) != 0;
}

bool IsSingleValued(int datasetId)
{
    QList<datum> distinct;
    VELT_GetUniqueDataValues(datasetId, distinct);
    return distinct.size() == 1;
}
