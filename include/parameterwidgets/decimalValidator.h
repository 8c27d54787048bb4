#pragma once
// A validator for decimal numbers in the C locale whatever the desktop language: a text with the
// full form of a number gets QDoubleValidator's verdict, the start of a number is intermediate,
// anything else invalid; fixup puts back the last text that was acceptable.

#include "parameter_widgets_export.h"

#include <QDoubleValidator>

class PARAMETER_WIDGETS_EXPORT decimalValidator : public QDoubleValidator
{
    Q_OBJECT

public:
    decimalValidator(double bottom, double top, int decimals, QObject* parent);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    mutable QString mLastAcceptable = QStringLiteral("1.0");
};
