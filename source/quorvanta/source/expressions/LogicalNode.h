#pragma once
// a OR b and a AND b, read left to right: a missing left operand gives missing without reading the
// right one, and a left operand that settles the answer skips the right one.

#include "expressions/MParseNode.h"

class LogicalNode : public MParseNode
{
public:
    enum Connective { Or, And };

    LogicalNode(Connective connective, MParseNode* a, MParseNode* b);
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;

    const Connective mConnective;
};
