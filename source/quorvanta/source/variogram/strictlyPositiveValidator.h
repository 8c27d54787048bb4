#pragma once
// A validator for distances and other numbers that must be greater than 0, in the C locale: a
// complete number other than 0 gets QDoubleValidator's verdict, 0, an empty text and the start of
// a number are intermediate, anything else invalid. fixup puts back the last acceptable text, so
// a field always commits a usable number.

#include <QDoubleValidator>

class strictlyPositiveValidator : public QDoubleValidator
{
public:
    strictlyPositiveValidator(double bottom, double top, int decimals, QObject* parent);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    // The text fixup gives before the field has held an acceptable one.
    void SetFallback(const QString& text) { mLastAcceptable = text; }

private:
    mutable QString mLastAcceptable = QStringLiteral("100");
};
