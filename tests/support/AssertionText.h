#pragma once
// The message of the velt_error a piece of code raises, or an empty text when it raises none.

#include "velt_error.h"

#include <string>

template <class Body>
std::string AssertionText(Body body)
{
    try {
        body();
    } catch (const velt_error& e) {
        return e.what();
    }
    return std::string();
}

// Only the quoted text of the assertion message (the condition or sentence), or an empty text.
template <class Body>
std::string AssertionCondition(Body body)
{
    const std::string text = AssertionText(body);
    if (text.size() < 2 || text[0] != '"')
        return text;
    return text.substr(1, text.find('"', 1) - 1);
}
