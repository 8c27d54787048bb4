#pragma once
// Locale-independent number text for WKT, PROJ init strings and other files: the shortest
// digits that read back to the same double, in plain decimal form unless the magnitude is extreme.

#include "kestrelon_export.h"

#include <QString>
#include <string>

class KESTRELON_EXPORT KRNumberText
{
public:
    static std::string Format(double value);
    static QString FormatQ(double value) { return QString::fromStdString(Format(value)); }
    // The whole text must be a number (C syntax, '.' as decimal point).
    static bool Parse(const std::string& text, double& value);
};
