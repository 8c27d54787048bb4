#pragma once
// A literal value, or the missing value of MISSING().

#include "expressions/MParseNode.h"

class MDatumNode : public MParseNode
{
public:
    explicit MDatumNode(const MDatum& value) : MParseNode(value.type()), mDatum(value) {}
    MDatum Evaluate(int, qint64, int) override { return mDatum; }

    MDatum mDatum;
};
