#pragma once
// Dates given as integers in a dataset (2004, 200407, 20040715, HHMMSS, YYYYMMDDHHMMSS or a plain
// number), turned into time values of the geography's time format.

#include "TimeAPI.h"

#include <QtGlobal>

// The time value, or -1 when the components name no time (such as month 13), do not fit or give
// a time before the origin.
qint64 DecodeIntegerDate(qint64 value, TimeFormat format);
