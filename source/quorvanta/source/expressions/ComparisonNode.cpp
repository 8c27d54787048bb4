/*
 * Evaluates both operands at the same object, time and realization, answers missing if either one
 * is missing, and otherwise lets Holds turn the pair into 1 or 0.
 */
#include "expressions/ComparisonNode.h"

#include <stdexcept>

ComparisonNode::ComparisonNode(Relation relation, MParseNode* a, MParseNode* b)
    : MParseNode(MDatum::Integer, { a, b }), mRelation(relation)
{
    // DatasetDefinitionParser::Binary refuses such a pair earlier, with a message for the user, so
    // this throw guards other callers.
    if (IsText(a) != IsText(b))
        throw std::logic_error("comparison of a text with a number");
}

MDatum ComparisonNode::Evaluate(int objectIndex, qint64 time, int realization)
{
    const MDatum a = mChildren.at(0)->Evaluate(objectIndex, time, realization);
    const MDatum b = mChildren.at(1)->Evaluate(objectIndex, time, realization);
    if (a.IsMissing() || b.IsMissing())
        return MDatum();
    return MDatum(Holds(a, b) ? 1 : 0);
}

bool ComparisonNode::Holds(const MDatum& a, const MDatum& b) const
{
    if (mRelation == Equals)
        return a == b;
    if (mRelation == NotEquals)
        return !(a == b);
    int order = 0; // below zero when a comes first
    if (a.type() == MDatum::Text && b.type() == MDatum::Text) {
        order = TextOf(a).compare(TextOf(b), Qt::CaseSensitive);
    } else {
        // Testing each relation directly keeps a NaN operand false in all four; an order left at 0
        // would make <= and >= true.
        const double x = a.toDouble();
        const double y = b.toDouble();
        switch (mRelation) {
        case LessThan: return x < y;
        case LessEquals: return x <= y;
        case GreaterThan: return x > y;
        default: return x >= y;
        }
    }
    switch (mRelation) {
    case LessThan: return order < 0;
    case LessEquals: return order <= 0;
    case GreaterThan: return order > 0;
    default: return order >= 0;
    }
}
