#pragma once
// Conversions between IEEE 754 binary16 bit patterns (half-precision pixels and container values)
// and the machine's floating-point numbers.

#include "quenderwick_export.h"

#include <QtGlobal>

// The nearest half pattern, rounding on the first dropped bit (ties away from zero) and reading only
// the upper 20 mantissa bits of the double. Returns 0; 1 without writing when doubles are not IEEE 754.
// Null pointers write nothing and return 0.
QUENDERWICK_EXPORT int ConvertDoubleToHalf(const double* value, quint16* half);

// The exact float of a half pattern; every not-a-number gives the float pattern 0xFFC00000.
// Returns 0; 1 without writing when doubles are not IEEE 754. Null pointers write nothing and return 0.
QUENDERWICK_EXPORT int ConvertHalfToFloat(const quint16* half, float* value);

// The half through ConvertHalfToFloat, widened; true when that conversion succeeded.
QUENDERWICK_EXPORT bool ConvertHalfToDouble(const quint16* half, double* value);
