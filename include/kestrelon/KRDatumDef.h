#pragma once
// The description of one attribute field: its value type, name, width and decimals.

#include "kestrelon_export.h"

#include <string>

enum KRDataTypes { KRIntegerField = 0, KRDoubleField = 1, KRStringField = 2 };

struct KESTRELON_EXPORT KRDatumDef
{
    KRDataTypes type;
    std::string name;
    int width;
    int decimals;

    KRDatumDef(KRDataTypes type = KRStringField, const std::string& name = std::string(), int width = 0,
               int decimals = 0);

    bool operator==(const KRDatumDef& other) const;
    bool operator!=(const KRDatumDef& other) const { return !(*this == other); }
};
