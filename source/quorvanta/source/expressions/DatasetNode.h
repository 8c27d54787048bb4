#pragma once
// $("name") and $("name", time...): each object's value of a dataset, at the evaluation time or at a
// fixed time. The values of one time and realization stay loaded until either changes.

#include "expressions/ExpressionDataAccess.h"
#include "expressions/MParseNode.h"

class DatasetNode : public MParseNode
{
public:
    // The node's kind follows the dataset's type; a negative fixed time means the evaluation time.
    DatasetNode(ExpressionDataAccess* data, int datasetId, const ExpressionDataAccess::DatasetKind& kind,
                qint64 fixedTime = -1);
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;

    // The value kind of a reference to a dataset of that type.
    static int TypeOf(int dataType);

    const int mDatasetId;
    const qint64 mFixedTime;

private:
    ExpressionDataAccess* mData;
    qint64 mCachedTime = -1;
    int mCachedRealization = -1;
    bool mLoaded = false;
    QVector<MDatum> mValues;
};
