#pragma once
// IF(condition, then, else): only the chosen branch is evaluated; a missing condition is missing.

#include "expressions/MParseNode.h"

class IfThenElseNode : public MParseNode
{
public:
    IfThenElseNode(MParseNode* condition, MParseNode* then, MParseNode* otherwise);
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;
};
