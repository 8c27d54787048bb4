#pragma once
// A typed attribute value as the shapefile and geodatabase readers collect it from a row.

#include "kestrelon_export.h"

#include <string>

struct KESTRELON_EXPORT KRDatum
{
    // 0 integer, 1 double, 2 text; -1 until a caller sets it.
    int type;
    int intValue;
    double dblValue;
    std::string strValue;

    KRDatum();
    KRDatum(const char* text);
    KRDatum(double value);
    KRDatum(int value);

    // Compares by this value's type; operands of different types are not expected.
    bool operator<(const KRDatum& other) const;
};
