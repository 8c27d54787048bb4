#pragma once
// The quoted text of the assertion a piece of code raises ("no assertion" when it raises none).

#include "AssertionText.h"

#include <string>

template <class Body>
std::string QuotedAssertion(Body body)
{
    const std::string message = AssertionText(body);
    if (message.empty())
        return "no assertion";
    return message.substr(1, message.find('"', 1) - 1);
}
