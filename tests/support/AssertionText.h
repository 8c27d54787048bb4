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
