/*
 * Tests numbers against a class's range and compares classes field by field, bounds exactly.
 */
#include "schemes/AttributeClass.h"

bool AttributeClass::Contains(double x) const
{
    if (minimum == maximum)
        return x == minimum;
    // Negated so that a NaN, which fails every ordering comparison, is turned away here.
    if (!(minimum <= x))
        return false;
    return inclusive ? x <= maximum : x < maximum;
}

bool operator==(const AttributeClass& a, const AttributeClass& b)
{
    return a.color == b.color && a.size == b.size && a.symbol == b.symbol && a.label == b.label
           && a.minimum == b.minimum && a.maximum == b.maximum && a.inclusive == b.inclusive && a.brush == b.brush
           && a.pen == b.pen;
}
