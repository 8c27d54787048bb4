/*
 * Converts doubles to and from text through std::to_chars and std::from_chars, which ignore the
 * locale, so a finite value written by Format reads back through Parse as an equal value.
 */
#include "KRNumberText.h"

#include <charconv>
#include <cmath>

std::string KRNumberText::Format(double value)
{
    if (value == 0.0)
        return "0"; // also for -0, which would otherwise be written "-0"
    char buffer[400];
    const double magnitude = std::fabs(value);
    const std::chars_format form = (std::isfinite(value) && magnitude >= 1e-5 && magnitude < 1e17)
                                       ? std::chars_format::fixed
                                       : std::chars_format::general;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, form);
    return std::string(buffer, result.ptr);
}

bool KRNumberText::Parse(const std::string& text, double& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes no leading plus, so it is stepped over: "+5" gives 5.
    if (begin != end && *begin == '+')
        ++begin;
    double parsed = 0.0;
    const auto result = std::from_chars(begin, end, parsed);
    // Text left over fails as well: "1.5x" returns false and leaves value untouched.
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}
