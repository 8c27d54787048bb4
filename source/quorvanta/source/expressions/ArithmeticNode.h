#pragma once
// The two-operand arithmetic of the language: a + b, a - b, a * b, a / b, MOD(a, b) and a ^ b.
// A missing operand gives missing. Integers are 64-bit; an integer result outside that range is
// missing rather than wrapped. Division and MOD by zero are missing.

#include "expressions/MParseNode.h"

class ArithmeticNode : public MParseNode
{
public:
    enum Operation { Addition, Subtraction, Multiplication, Division, Modulus, Exponentiation };

    ArithmeticNode(Operation operation, MParseNode* a, MParseNode* b);
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;

    const Operation mOperation;

private:
    static int ResultType(Operation operation, const MParseNode* a, const MParseNode* b);
    MDatum OnIntegers(qint64 a, qint64 b) const;
    MDatum OnDoubles(double a, double b) const;
};
