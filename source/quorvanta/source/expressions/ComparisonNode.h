#pragma once
// a = b, a != b (or a <> b), a < b, a <= b, a > b and a >= b: the integer 1 or 0, or missing when
// an operand is missing. Texts order by UTF-16 code unit, case-sensitively; numbers as doubles;
// equality follows MDatum's.

#include "expressions/MParseNode.h"

class ComparisonNode : public MParseNode
{
public:
    enum Relation { Equals, NotEquals, LessThan, LessEquals, GreaterThan, GreaterEquals };

    ComparisonNode(Relation relation, MParseNode* a, MParseNode* b);
    MDatum Evaluate(int objectIndex, qint64 time, int realization) override;

    const Relation mRelation;

private:
    bool Holds(const MDatum& a, const MDatum& b) const;
};
