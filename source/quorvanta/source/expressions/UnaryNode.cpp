/*
 * Applies one of four operations to a single operand. The static kind is fixed at construction,
 * and Evaluate answers the missing-value test first because the other operations turn a missing
 * operand into missing.
 */
#include "expressions/UnaryNode.h"

#include <cmath>
#include <limits>
#include <stdexcept>

UnaryNode::UnaryNode(Operation operation, MParseNode* x)
    : MParseNode(ResultType(operation, x), { x }), mOperation(operation)
{
    if (operation == Negation && IsText(x))
        throw std::logic_error("negation of a text");
}

int UnaryNode::ResultType(Operation operation, const MParseNode* x)
{
    switch (operation) {
    case Decimal: return MDatum::Double;
    // Negation keeps the operand's kind: -x is an integer for an integer x.
    case Negation: return x->mType;
    default: return MDatum::Integer;
    }
}

MDatum UnaryNode::Evaluate(int objectIndex, qint64 time, int realization)
{
    const MDatum x = mChildren.at(0)->Evaluate(objectIndex, time, realization);
    if (mOperation == IsMissing)
        return MDatum(x.IsMissing() || (x.type() == MDatum::Text && x.byteArray().isEmpty()) ? 1 : 0);
    if (x.IsMissing())
        return MDatum();
    qint64 whole = 0;
    switch (mOperation) {
    case Decimal: return MDatum(x.toDouble());
    case Integer: {
        // Integers return early, since a detour through double would lose digits above 2^53.
        if (x.type() == MDatum::Integer)
            return x;
        // -2.7 becomes -2. The range test below is written as a negated condition so that NaN,
        // which fails both comparisons, gives missing as well.
        const double truncated = std::trunc(x.toDouble());
        // 2^63 is the first double outside the signed 64-bit range.
        if (!(truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0))
            return MDatum();
        return MDatum(static_cast<long long>(truncated));
    }
    case Negation:
        if (x.type() == MDatum::Double)
            return MDatum(-static_cast<double>(x));
        // Unsigned values above the signed range are missing too. The smallest integer is refused
        // because its positive counterpart, 2^63, does not fit.
        if (!AsInt64(x, &whole) || whole == std::numeric_limits<qint64>::min())
            return MDatum();
        return MDatum(static_cast<long long>(-whole));
    // Already answered above the switch.
    case IsMissing: break;
    }
    return MDatum();
}
