#pragma once
// Harness for the drop targets that read a payload: a map's legend and the project tree. A drop
// may come from another program, so its payload is outside input.

#include <cstddef>
#include <cstdint>

// First byte: the payload's format (the project tree's and the legend's kinds); second: the target
// (legend or project tree) and the row under the drop; the rest is the payload. It is dragged over
// the target and dropped onto a map of the polygons of FuzzProject, which is closed afterwards.
int FuzzDropPayload(const uint8_t* data, size_t size);
