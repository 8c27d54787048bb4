/*
 * Stores a type, name, width and decimals, and treats two definitions as equal when all four
 * match.
 */
#include "KRDatumDef.h"

KRDatumDef::KRDatumDef(KRDataTypes type, const std::string& name, int width, int decimals)
    : type(type), name(name), width(width), decimals(decimals)
{
}

bool KRDatumDef::operator==(const KRDatumDef& other) const
{
    return type == other.type && name == other.name && width == other.width && decimals == other.decimals;
}
