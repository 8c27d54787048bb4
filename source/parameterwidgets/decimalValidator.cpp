/*
 * Validates decimal numbers in the C locale, with a point as decimal sign and no group separators,
 * and puts the last acceptable text back in fixup.
 */
#include "decimalValidator.h"

#include <QRegularExpression>

decimalValidator::decimalValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    setLocale(c);
}

QValidator::State decimalValidator::validate(QString& input, int& pos) const
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    static const QRegularExpression start(QStringLiteral("^[+-]?(\\.?|(\\d+\\.?\\d*|\\.\\d+)[eE][+-]?)$"));
    // Only complete numbers reach the base class for range and decimals. "1e-" may still become
    // one and is Intermediate, as is empty text; "1,5" is Invalid.
    if (number.match(input).hasMatch()) {
        const State state = QDoubleValidator::validate(input, pos);
        if (state == Acceptable)
            mLastAcceptable = input;
        return state;
    }
    if (start.match(input).hasMatch())
        return Intermediate;
    return Invalid;
}

void decimalValidator::fixup(QString& input) const { input = mLastAcceptable; }
