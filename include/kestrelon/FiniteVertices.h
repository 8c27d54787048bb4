#pragma once
// Whether a stored object can be built: every vertex must be a number the exact kernel takes, or
// its segments or kernel polygon cannot be made and every later question about it fails.

#include "kestrelon_export.h"

class TreeObject;

// True for a point, line or polygon whose vertices are all within the kernel's range, and for
// objects of other kinds.
KESTRELON_EXPORT bool HasFiniteVertices(const TreeObject& object);
