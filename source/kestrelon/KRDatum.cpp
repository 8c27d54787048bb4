/*
 * Holds an int, a double or a string under a type tag, and orders two values by the field that the
 * left one's tag selects.
 */
#include "KRDatum.h"

KRDatum::KRDatum() : type(-1), intValue(0), dblValue(0.0) {}

KRDatum::KRDatum(const char* text) : type(2), intValue(0), dblValue(0.0), strValue(text ? text : "") {}

KRDatum::KRDatum(double value) : type(1), intValue(0), dblValue(value) {}

KRDatum::KRDatum(int value) : type(0), intValue(value), dblValue(0.0) {}

bool KRDatum::operator<(const KRDatum& other) const
{
    switch (type) {
    case 0: return intValue < other.intValue;
    case 1: return dblValue < other.dblValue;
    case 2: return strValue < other.strValue;
    default: return false;
    }
}
