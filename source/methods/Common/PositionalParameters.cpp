/*
 * Reads a method's arguments by index from the reader's own list. Each typed read goes through At,
 * which answers null for a position outside the list, and the read then gives 0, an empty text or
 * false. A short list can therefore be read without a count check first.
 */
#include "PositionalParameters.h"

PositionalParameters::PositionalParameters(const QVector<MethodParameter>& values) : mValues(values) {}

bool PositionalParameters::Fits(int count, CountRule rule) const
{
    // With a count of 3, four values fail Exactly but pass AtLeast; two values fail both.
    return rule == CountRule::Exactly ? mValues.size() == count : mValues.size() >= count;
}

bool PositionalParameters::CheckCount(int count, CountRule rule, const QString& method, Refusal refusal) const
{
    if (Fits(count, rule))
        return true;
    const QString text = CountMessage(method, count);
    if (refusal == Refusal::WarnAndLog)
        VELT_ShowWarningDialog(QStringLiteral("Method warning"), text);
    VELT_AddToLog(text);
    return false;
}

QString PositionalParameters::CountMessage(const QString& method, int count) const
{
    return QStringLiteral("<b>%1:</b> incorrect number of input parameters (%2 instead of %3)")
        .arg(method)
        .arg(mValues.size())
        .arg(count);
}

const MethodParameter* PositionalParameters::At(int position) const
{
    // The pointer leads into mValues, so it must not be kept longer than this reader.
    return position >= 0 && position < mValues.size() ? &mValues[position] : nullptr;
}

qint64 PositionalParameters::Integer(int position) const
{
    const MethodParameter* value = At(position);
    return value ? value->integer : 0;
}

double PositionalParameters::Decimal(int position) const
{
    const MethodParameter* value = At(position);
    return value ? value->decimal : 0.0;
}

double PositionalParameters::Number(int position) const
{
    const MethodParameter* value = At(position);
    if (!value)
        return 0.0;
    // Every kind other than Decimal, text included, falls to the integer member.
    return value->kind == MethodParameter::Decimal ? value->decimal : double(value->integer);
}

QString PositionalParameters::Text(int position) const
{
    const MethodParameter* value = At(position);
    return value ? value->text : QString();
}

bool PositionalParameters::TextIs(int position, QLatin1String choice) const
{
    const MethodParameter* value = At(position);
    return value && value->text == choice;
}
