#pragma once
// Reads well-known text of geographic and projected coordinate systems (PROJCS, GEOGCS, DATUM,
// SPHEROID, PRIMEM, UNIT, PROJECTION, PARAMETER, AUTHORITY) into a WKTInfo record.
// Each parse has its own state, so parses may run on several threads at once.

#include "kestrelon_export.h"

#include "WKTInfo.h"

#include <QString>

class KESTRELON_EXPORT WKTParser
{
public:
    // True when the text is accepted. The record holds what the elements completed before any
    // failure set; the error text is empty after success.
    static bool Parse(const char* text, WKTInfo& result, QString& error);
};

// The library's entry point for WKT text; see WKTParser::Parse.
KESTRELON_EXPORT bool ParseWKTString(const char* text, WKTInfo& result, QString& error);
