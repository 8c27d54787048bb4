/*
 * Answers a dataset reference for one object at a time, while the data is fetched for all objects
 * at once. Consecutive calls that differ only in the object index therefore cost one load, and
 * alternating times or realizations cost one load per change.
 */
#include "expressions/DatasetNode.h"

#include <MDataset.h>

DatasetNode::DatasetNode(ExpressionDataAccess* data, int datasetId, const ExpressionDataAccess::DatasetKind& kind,
                         qint64 fixedTime)
    : MParseNode(TypeOf(kind.dataType)), mDatasetId(datasetId), mFixedTime(fixedTime), mData(data)
{
}

int DatasetNode::TypeOf(int dataType)
{
    using namespace DataTypeCode;
    if (dataType == Decimal || dataType == RasterDecimal)
        return MDatum::Double;
    // Signed and unsigned rasters share the Integer kind here; signedness stays with each value.
    if (dataType == Integer || dataType == RasterSigned || dataType == RasterUnsigned)
        return MDatum::Integer;
    if (dataType == Text)
        return MDatum::Text;
    return MDatum::Missing;
}

MDatum DatasetNode::Evaluate(int objectIndex, qint64 time, int realization)
{
    const qint64 t = mFixedTime >= 0 ? mFixedTime : time;
    // The flag forces the first load, since a first call with time -1 and realization -1 would
    // match the initial cache keys.
    if (!mLoaded || t != mCachedTime || realization != mCachedRealization) {
        mCachedTime = t;
        mCachedRealization = realization;
        mValues = mData->Values(mDatasetId, t, realization);
        mLoaded = true;
    }
    // An index beyond the loaded values gives missing, which also covers a dataset that returned
    // no values.
    if (objectIndex < 0 || objectIndex >= mValues.size())
        return MDatum();
    return mValues.at(objectIndex);
}
