#pragma once
// MIN, MAX, MEAN and STDDEV of a vector dataset over all objects, at the evaluation time or a fixed
// time: the same value for every object, missing when the data source cannot give it. The parser
// builds these only for numeric datasets of vector geographies.

#include "expressions/ExpressionDataAccess.h"
#include "expressions/MParseNode.h"

class AggregateNode : public MParseNode
{
public:
    AggregateNode(ExpressionDataAccess* data, ExpressionDataAccess::Statistic statistic, int datasetId, int datasetType,
                  qint64 fixedTime = -1);
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;

    const ExpressionDataAccess::Statistic mStatistic;
    const int mDatasetId;
    const qint64 mFixedTime;

private:
    ExpressionDataAccess* mData;
};
