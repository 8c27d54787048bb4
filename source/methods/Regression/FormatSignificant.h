#pragma once
// Numbers for the fixed-width cells of the regression reports: a text of at most the given width
// that shows as many digits as fit, in plain decimals when the integer part fits, as a plain
// integer when only that fits, else as a mantissa with an "E" exponent. Empty when nothing fits
// or the value is not finite.

#include <QString>

QString FormatSignificant(double value, int width);
