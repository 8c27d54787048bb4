#pragma once
// One of the mathematical functions of one argument (ABS, COS, EXP, LOG, LOG10, SIN, SQRT, TAN):
// a decimal, or missing where the result is not finite.

#include "expressions/MParseNode.h"

class FunctionNode : public MParseNode
{
public:
    using Function = double (*)(double);

    FunctionNode(Function function, MParseNode* x);
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;

    const Function mFunction;
};
