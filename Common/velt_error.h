#pragma once
// The one exception type of every deliverable, with the call-stack text of the place that raised it.

#include "common_export.h"

#include <stdexcept>
#include <string>

class COMMON_EXPORT velt_error : public std::runtime_error
{
public:
    velt_error(const std::string& message, const std::string& callStackText);

    // One line per frame, innermost first: two spaces, the frame text, a line feed.
    std::string callStack;
};

// The call-stack text of the calling thread, starting at the function that calls this one.
COMMON_EXPORT std::string GetCallStackText(int framesToSkip = 0);

// " name+0xdisp in file(line)" for one instruction address; parts that cannot be found are left out.
COMMON_EXPORT std::string GetFrameText(void* address);

// The message of a failed internal check: "text"\n(source, line n)
COMMON_EXPORT std::string FormatAssertionMessage(const char* text, const char* sourceName, int line);

// Throws velt_error for a failed internal check; the stack text starts in the function that checked.
[[noreturn]] COMMON_EXPORT void ThrowAssertion(const char* text, const char* sourceName, int line);

// Internal checks. VELT_ASSERT names the condition as written; VELT_FAIL names a fixed sentence.
#define VELT_ASSERT(condition)                              \
    do {                                                    \
        if (!(condition))                                   \
            ThrowAssertion(#condition, __FILE__, __LINE__); \
    } while (false)
#define VELT_ASSERT_MSG(condition, text)              \
    do {                                              \
        if (!(condition))                             \
            ThrowAssertion(text, __FILE__, __LINE__); \
    } while (false)
#define VELT_FAIL(text) ThrowAssertion(text, __FILE__, __LINE__)
