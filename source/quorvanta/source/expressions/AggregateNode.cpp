/*
 * Answers an aggregate by asking the data access object for one statistic of the dataset. The
 * object index is ignored, so evaluating over many objects repeats the same request for a given
 * time and realization.
 */
#include "expressions/AggregateNode.h"

#include "expressions/DatasetNode.h"

namespace {
int ResultType(ExpressionDataAccess::Statistic statistic, int datasetType)
{
    // Means and standard deviations are decimals; extremes keep the dataset's kind.
    if (statistic == ExpressionDataAccess::Mean || statistic == ExpressionDataAccess::StandardDeviation)
        return MDatum::Double;
    return DatasetNode::TypeOf(datasetType);
}
} // namespace

AggregateNode::AggregateNode(ExpressionDataAccess* data, ExpressionDataAccess::Statistic statistic, int datasetId,
                             int datasetType, qint64 fixedTime)
    : MParseNode(ResultType(statistic, datasetType)), mStatistic(statistic), mDatasetId(datasetId),
      mFixedTime(fixedTime), mData(data)
{
}

MDatum AggregateNode::Evaluate(int, qint64 time, int realization)
{
    // A negative fixed time, the default, means none was given; 0 is already a fixed time.
    const qint64 t = mFixedTime >= 0 ? mFixedTime : time;
    MDatum value;
    if (!mData->Statistics(mDatasetId, mStatistic, realization, t, &value))
        return MDatum();
    return value;
}
