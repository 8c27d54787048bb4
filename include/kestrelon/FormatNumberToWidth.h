#pragma once
// The program's one way of printing a number in a narrow place (axis labels, legends, table cells,
// text exports): the first of four forms that fits the width, plain decimal with trailing zeros
// removed, whole number, mantissa and exponent, compact exponent. The text never has more
// characters than the width (widths above 49 count as 49); it is empty when no form fits or the
// value is not finite. The decimal point is '.' and the exponent letter 'E', whatever the locale.

#include "kestrelon_export.h"

#include <QString>

KESTRELON_EXPORT QString FormatNumberToWidth(double value, int width);
