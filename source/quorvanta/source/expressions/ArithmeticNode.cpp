/*
 * Evaluates both operands and combines them as text, as 64-bit integers or as doubles. The
 * constructor settles the result type from the operation and the operand types, and Evaluate then
 * looks at the actual values, whose type may differ from the declared one. Problems with values,
 * such as overflow or a zero divisor, come back as missing, while a wrong text operand is refused
 * when the node is built.
 */
#include "expressions/ArithmeticNode.h"

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <stdexcept>

ArithmeticNode::ArithmeticNode(Operation operation, MParseNode* a, MParseNode* b)
    : MParseNode(ResultType(operation, a, b), { a, b }), mOperation(operation)
{
    // Only text + text joins texts; the parser rejects every other text operand first.
    const bool texts = IsText(a) || IsText(b);
    if (texts && !(operation == Addition && IsText(a) && IsText(b)))
        throw std::logic_error("arithmetic on a text operand");
}

int ArithmeticNode::ResultType(Operation operation, const MParseNode* a, const MParseNode* b)
{
    // These give decimals even for whole operands: 7 / 2 is 3.5, not 3.
    if (operation == Division || operation == Exponentiation)
        return MDatum::Double;
    return CombinedType(a->mType, b->mType);
}

MDatum ArithmeticNode::Evaluate(int objectIndex, qint64 time, int realization)
{
    const MDatum a = mChildren.at(0)->Evaluate(objectIndex, time, realization);
    const MDatum b = mChildren.at(1)->Evaluate(objectIndex, time, realization);
    if (a.IsMissing() || b.IsMissing())
        return MDatum();
    if (a.type() == MDatum::Text || b.type() == MDatum::Text) {
        if (mOperation == Addition && a.type() == MDatum::Text && b.type() == MDatum::Text)
            return MDatum((a.byteArray() + b.byteArray()).constData());
        if (mType != MDatum::Double)
            return MDatum();
    }
    qint64 x = 0;
    qint64 y = 0;
    // Integers stay out of double arithmetic, which cannot hold each whole number above 2^53
    // exactly.
    if (mType != MDatum::Double && AsInt64(a, &x) && AsInt64(b, &y))
        return OnIntegers(x, y);
    if (mType != MDatum::Double && (a.type() == MDatum::Integer && b.type() == MDatum::Integer))
        return MDatum(); // an unsigned value beyond the signed range
    return OnDoubles(a.toDouble(), b.toDouble());
}

MDatum ArithmeticNode::OnIntegers(qint64 a, qint64 b) const
{
    qint64 result = 0;
    switch (mOperation) {
    case Addition:
        // The builtin reports overflow without the undefined behaviour of a plain signed addition:
        // 9223372036854775807 + 1 gives missing.
        if (__builtin_add_overflow(a, b, &result))
            return MDatum();
        return MDatum(static_cast<long long>(result));
    case Subtraction:
        if (__builtin_sub_overflow(a, b, &result))
            return MDatum();
        return MDatum(static_cast<long long>(result));
    case Multiplication:
        if (__builtin_mul_overflow(a, b, &result))
            return MDatum();
        return MDatum(static_cast<long long>(result));
    case Modulus:
        // The smallest value with -1 is answered as 0 directly, because the % operation itself
        // overflows there and can stop the program. Otherwise the sign follows a: -7 and 3 give
        // -1.
        if (b == 0 || (a == std::numeric_limits<qint64>::min() && b == -1))
            return b == 0 ? MDatum() : MDatum(0LL);
        return MDatum(static_cast<long long>(a % b));
    case Division:
    case Exponentiation: break;
    }
    return OnDoubles(static_cast<double>(a), static_cast<double>(b));
}

MDatum ArithmeticNode::OnDoubles(double a, double b) const
{
    switch (mOperation) {
    case Addition: return MDatum(a + b);
    case Subtraction: return MDatum(a - b);
    case Multiplication: return MDatum(a * b);
    case Division: return b == 0.0 ? MDatum() : MDatum(a / b);
    // fmod follows the sign of a as % does: -7.5 and 2 give -1.5.
    case Modulus: return b == 0.0 ? MDatum() : MDatum(std::fmod(a, b));
    // May give NaN or infinity, as for a negative base with exponent 0.5; CalculatedDataset leaves
    // such values missing.
    case Exponentiation: return MDatum(std::pow(a, b));
    }
    return MDatum();
}
