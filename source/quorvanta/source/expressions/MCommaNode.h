#pragma once
// An argument list of two or more expressions. The parser takes lists apart; the only one left in a
// finished tree sits under a SUM, which reads the children directly.

#include "expressions/MParseNode.h"

class MCommaNode : public MParseNode
{
public:
    MCommaNode(MParseNode* first, MParseNode* second) : MParseNode(second->mType, { first, second }) {}
    void Append(MParseNode* argument);
    // Hands the arguments over to the caller, leaving the list empty.
    QList<MParseNode*> TakeChildren();
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;
};
