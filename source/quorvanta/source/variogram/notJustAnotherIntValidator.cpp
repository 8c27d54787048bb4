/*
 * Leaves the verdict to QIntValidator and remembers each text it accepts, which fixup later
 * restores.
 */
#include "variogram/notJustAnotherIntValidator.h"

notJustAnotherIntValidator::notJustAnotherIntValidator(int bottom, int top, QObject* parent)
    : QIntValidator(bottom, top, parent), mLastAcceptable(QString::number(bottom))
{
    QLocale c = QLocale::c();
    // With group separators rejected, "1,000" is not acceptable, so no such text is remembered.
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    setLocale(c);
}

QValidator::State notJustAnotherIntValidator::validate(QString& input, int& pos) const
{
    const State state = QIntValidator::validate(input, pos);
    if (state == Acceptable)
        mLastAcceptable = input;
    return state;
}

void notJustAnotherIntValidator::fixup(QString& input) const { input = mLastAcceptable; }
