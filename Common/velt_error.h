#pragma once
// The one exception type of every deliverable, with the call-stack text of the place that raised it.

#include <stdexcept>
#include <string>

class velt_error : public std::runtime_error
{
public:
    velt_error(const std::string& message, const std::string& callStackText);

    // One line per frame, innermost first: two spaces, the frame text, a line feed.
    std::string callStack;
};

// The call-stack text of the calling thread, starting at the function that calls this one.
std::string GetCallStackText(int framesToSkip = 0);

// " name+0xdisp in file(line)" for one instruction address; parts that cannot be found are left out.
std::string GetFrameText(void* address);

// The message of a failed internal check: "text"\n(source, line n)
std::string FormatAssertionMessage(const char* text, const char* sourceName, int line);

// Throws velt_error for a failed internal check; the stack text starts in the function that checked.
[[noreturn]] void ThrowAssertion(const char* text, const char* sourceName, int line);

// Internal checks. VELT_ASSERT names the condition as written; VELT_FAIL names a fixed sentence.
#define VELT_ASSERT(condition) \
    do { if (!(condition)) ThrowAssertion(#condition, __FILE__, __LINE__); } while (false)
#define VELT_ASSERT_MSG(condition, text) \
    do { if (!(condition)) ThrowAssertion(text, __FILE__, __LINE__); } while (false)
#define VELT_FAIL(text) ThrowAssertion(text, __FILE__, __LINE__)
