#pragma once
// The EPSG projected coordinate systems known by code alone: datum, method, units, name and
// projection parameters of each. Generated from PROJ's EPSG database by
// scripts/tables/gen_epsg_projected.py; looked up by exact code.

#include "kestrelon_export.h"

#include <algorithm>

class KESTRELON_EXPORT EPSGProjectedTable
{
public:
    struct Parameter
    {
        int code;
        double value;
    };
    struct Row
    {
        int code;
        int datum;
        int method;
        int linearUnit;
        int angularUnit; // 9102 or 9110 (parameters held in decimal degrees) or 9105 (grads)
        const char* name;
        int parameterCount;
        Parameter parameters[7];
    };

    static const Row* Find(int code);
    static const Row* Rows();
    static int RowCount();
};
