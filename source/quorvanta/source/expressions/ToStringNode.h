#pragma once
// STRING(x, width): a text unchanged, an integer as its decimal digits, a decimal in at most width
// characters.

#include "expressions/MParseNode.h"

class ToStringNode : public MParseNode
{
public:
    ToStringNode(MParseNode* x, MParseNode* width) : MParseNode(MDatum::Text, { x, width }) {}
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;
};
