#pragma once
// The multivariate methods' checks of their own invariants: a broken one throws the plug-in's
// velt_error with the condition in double quotes, then the source name and line.

#include "PluginError.h"

#include <string>

[[noreturn]] inline void ThrowInternalCheck(const char* condition, const char* source, int line)
{
    throw velt_error("\"" + std::string(condition) + "\"\n(" + source + ", line " + std::to_string(line) + ")",
                     std::string());
}

#define MULTIVARIATE_CHECK(condition, source)                 \
    do {                                                      \
        if (!(condition))                                     \
            ThrowInternalCheck(#condition, source, __LINE__); \
    } while (false)
