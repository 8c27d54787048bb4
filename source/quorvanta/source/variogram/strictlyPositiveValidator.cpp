/*
 * Sorts the text by two patterns before QDoubleValidator sees it, and remembers each accepted text
 * for fixup.
 */
#include "variogram/strictlyPositiveValidator.h"

#include <QRegularExpression>

strictlyPositiveValidator::strictlyPositiveValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    setLocale(c);
}

QValidator::State strictlyPositiveValidator::validate(QString& input, int& pos) const
{
    // Unsigned decimal numbers with an optional exponent; the partial form lets the exponent's
    // digits be still missing.
    static const QRegularExpression complete(QStringLiteral("^(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    static const QRegularExpression partial(QStringLiteral("^(?:[0-9]+\\.?[0-9]*|\\.[0-9]*)(?:[eE][+-]?)?$"));
    // "2e-3" is complete and goes on to the range and decimals check, while "2e-" matches only the
    // partial form.
    if (complete.match(input).hasMatch()) {
        // "0" or "0.0" may be the start of "0.05", so it must not block typing, yet it cannot be
        // accepted.
        if (input.toDouble() == 0.0)
            return Intermediate;
        const State state = QDoubleValidator::validate(input, pos);
        if (state == Acceptable)
            mLastAcceptable = input;
        return state;
    }
    // A sign in front, as in "-1", matches neither pattern and is refused.
    if (!input.isEmpty() && !partial.match(input).hasMatch())
        return Invalid;
    return Intermediate;
}

void strictlyPositiveValidator::fixup(QString& input) const { input = mLastAcceptable; }
