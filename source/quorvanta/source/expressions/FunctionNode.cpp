/*
 * Evaluates its operand, widens it to double and passes it to a plain function pointer. The
 * constructor refuses text operands, so Evaluate need not check for them.
 */
#include "expressions/FunctionNode.h"

#include <cmath>
#include <stdexcept>

FunctionNode::FunctionNode(Function function, MParseNode* x) : MParseNode(MDatum::Double, { x }), mFunction(function)
{
    if (IsText(x))
        throw std::logic_error("function of a text");
}

MDatum FunctionNode::Evaluate(int objectIndex, qint64 time, int realization)
{
    const MDatum x = mChildren.at(0)->Evaluate(objectIndex, time, realization);
    if (x.IsMissing())
        return MDatum();
    const double y = mFunction(x.toDouble());
    // LOG(0) yields minus infinity and SQRT(-1) yields NaN; both become missing.
    return std::isfinite(y) ? MDatum(y) : MDatum();
}
