/*
 * Evaluates a condition, then exactly one of two branches, whose static kinds must agree when the
 * node is built.
 */
#include "expressions/IfThenElseNode.h"

#include <stdexcept>

IfThenElseNode::IfThenElseNode(MParseNode* condition, MParseNode* then, MParseNode* otherwise)
    : MParseNode(then->mType == MDatum::Missing ? otherwise->mType : then->mType, { condition, then, otherwise })
{
    // A branch of kind Missing fits any other and takes its kind: IF(c, MISSING(), 2) is an
    // integer expression.
    if (then->mType != otherwise->mType && then->mType != MDatum::Missing && otherwise->mType != MDatum::Missing)
        throw std::logic_error("IF branches of different kinds");
}

MDatum IfThenElseNode::Evaluate(int objectIndex, qint64 time, int realization)
{
    const MDatum condition = mChildren.at(0)->Evaluate(objectIndex, time, realization);
    if (condition.IsMissing())
        return MDatum();
    return mChildren.at(IsTrue(condition) ? 1 : 2)->Evaluate(objectIndex, time, realization);
}
