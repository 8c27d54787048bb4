/*
 * Adds up the children of the argument list, in 64-bit integers when all argument kinds are
 * Integer and in doubles when the kinds differ. Missing arguments are skipped.
 */
#include "expressions/SumNode.h"

#include "expressions/MCommaNode.h"

#include <stdexcept>

SumNode::SumNode(MCommaNode* arguments) : MParseNode(ResultType(arguments), { arguments })
{
    for (const MParseNode* argument : arguments->mChildren)
        if (IsText(argument))
            throw std::logic_error("SUM of a text");
}

int SumNode::ResultType(const MCommaNode* arguments)
{
    // Equal kinds are kept; one decimal among integers makes the whole sum decimal.
    const int first = arguments->mChildren.at(0)->mType;
    for (const MParseNode* argument : arguments->mChildren)
        if (argument->mType != first)
            return MDatum::Double;
    return first;
}

MDatum SumNode::Evaluate(int objectIndex, qint64 time, int realization)
{
    bool any = false;
    bool overflow = false;
    bool sawDecimal = false;
    double decimalSum = 0.0;
    qint64 integerSum = 0;
    // The list is not evaluated itself, as that would give only its last argument.
    for (MParseNode* argument : mChildren.at(0)->mChildren) {
        const MDatum value = argument->Evaluate(objectIndex, time, realization);
        if (value.IsMissing())
            continue;
        any = true;
        qint64 whole = 0;
        // With a static kind of Double, integers are added as doubles too, so the 64-bit limit
        // does not apply to them.
        if (mType == MDatum::Double || value.type() != MDatum::Integer) {
            sawDecimal = true;
            decimalSum += value.toDouble();
        } else if (!AsInt64(value, &whole) || __builtin_add_overflow(integerSum, whole, &integerSum))
            overflow = true;
    }
    // An overflow is final: the largest integer plus 1 is missing even if a later argument is -1.
    if (!any || overflow)
        return MDatum();
    // Integers counted before or after a decimal value sit in their own total and are joined here.
    if (sawDecimal)
        return MDatum(decimalSum + static_cast<double>(integerSum));
    return MDatum(static_cast<long long>(integerSum));
}
