#pragma once
// The plug-in's own copy of the exception type every deliverable raises, of the same shape as the
// data library's: the message that what() gives and the call-stack text of the place that raised
// it. Plug-ins see only the plug-in contract, so the type comes with the plug-in.

#include <stdexcept>
#include <string>

class velt_error : public std::runtime_error
{
public:
    velt_error(const std::string& message, const std::string& callStackText)
        : std::runtime_error(message), callStack(callStackText)
    {
    }

    // One line per frame, innermost first.
    std::string callStack;
};
