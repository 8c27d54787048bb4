#pragma once
// The object classes signal an object they cannot build with the C strings "Bad line" and
// "Bad polygon", and the exact kernel its failures with int codes. Readers of outside input run
// their work through GeometryFailureOf so that neither leaves them as an exception of another type.

#include <optional>
#include <string>

// Runs the step; the text of the C-string or kernel failure that stopped it, nothing when it ran through.
template <typename Step>
std::optional<std::string> GeometryFailureOf(Step&& step)
{
    try {
        step();
    } catch (const char* text) {
        return std::string(text ? text : "Bad geometry");
    } catch (int code) {
        return "Exact geometry kernel error " + std::to_string(code);
    }
    return std::nullopt;
}
