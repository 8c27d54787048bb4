#pragma once
// The functions of no argument that read where the evaluation is: OBJID(), RAND(), YEAR() to
// SECOND() and TIME().

#include "expressions/MParseNode.h"

class ContextNode : public MParseNode
{
public:
    enum Quantity {
        ObjectId,
        UniformRandom, // a new draw in [0, 1) from the program's generator on every evaluation
        Year,
        Month,
        Day,
        Hour,
        Minute,
        Second,
        Time
    };

    explicit ContextNode(Quantity quantity);
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;

    const Quantity mQuantity;
};
