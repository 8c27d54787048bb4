#pragma once
// SUM(a, b, ...): the sum of the arguments that are not missing, missing when all are. Integer sums
// are 64-bit; one outside that range is missing.

#include "expressions/MParseNode.h"

class MCommaNode;

class SumNode : public MParseNode
{
public:
    explicit SumNode(MCommaNode* arguments);
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;

private:
    static int ResultType(const MCommaNode* arguments);
};
