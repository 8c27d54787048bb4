#pragma once
// A point at a time.

#include "kestrelon_export.h"

struct KESTRELON_EXPORT PtAtT
{
    double x;
    double y;
    double t;
};
