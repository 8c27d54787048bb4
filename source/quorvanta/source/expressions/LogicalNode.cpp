/*
 * Combines two truth values into 1, 0 or missing, evaluating the right operand only when the left
 * one leaves the answer open.
 */
#include "expressions/LogicalNode.h"

#include <stdexcept>

LogicalNode::LogicalNode(Connective connective, MParseNode* a, MParseNode* b)
    : MParseNode(MDatum::Integer, { a, b }), mConnective(connective)
{
    if (IsText(a) || IsText(b))
        throw std::logic_error("logical operator on a text operand");
}

MDatum LogicalNode::Evaluate(int objectIndex, qint64 time, int realization)
{
    const MDatum a = mChildren.at(0)->Evaluate(objectIndex, time, realization);
    if (a.IsMissing())
        return MDatum();
    // True settles OR and false settles AND, so 0 AND missing is 0, while missing AND 0 is
    // missing.
    const bool settled = mConnective == Or ? IsTrue(a) : !IsTrue(a);
    if (settled)
        return MDatum(mConnective == Or ? 1 : 0);
    const MDatum b = mChildren.at(1)->Evaluate(objectIndex, time, realization);
    if (b.IsMissing())
        return MDatum();
    return MDatum(IsTrue(b) ? 1 : 0);
}
