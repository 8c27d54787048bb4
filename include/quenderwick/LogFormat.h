#pragma once
// The printf-style text of the log entry point: the format walked directive by directive, each
// directive formatted by the C rules in the C locale, the result read as UTF-8.

#include "quenderwick_export.h"

#include <QString>

#include <cstdarg>

// "%s" takes UTF-8 text, "%ls" UTF-16 text (char16_t*), "%lc" a UTF-16 unit; text widths count
// characters. "%n" takes its pointer and stores nothing. An unknown conversion, or a directive cut
// off by the end of the format, is copied unchanged and takes no argument.
QUENDERWICK_EXPORT QString FormatLogText(const char* format, va_list args);
