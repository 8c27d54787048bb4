#pragma once
// The one-operand forms: DECIMAL(x), INTEGER(x), ISMISSING(x) and -x.

#include "expressions/MParseNode.h"

class UnaryNode : public MParseNode
{
public:
    enum Operation {
        Decimal,   // x as a double (a text such as "4" becomes 4.0)
        Integer,   // integers unchanged, other values truncated toward zero; out of range is missing
        IsMissing, // 1 for a missing value or an empty text, else 0
        Negation   // -x; the negation of the most negative integer is missing
    };

    UnaryNode(Operation operation, MParseNode* x);
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;

    const Operation mOperation;

private:
    static int ResultType(Operation operation, const MParseNode* x);
};
