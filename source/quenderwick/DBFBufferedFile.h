#pragma once
// File hooks for shapelib that gather a table's writes in memory and hand them to the file in large
// pieces: shapelib seeks before every record, and through plain stdio each seek costs a write of
// the record alone. Once a write fails, every later write fails too.

#include "quenderwick_export.h"

#include <shapefil.h>

namespace DBFBufferedFile {

// shapelib's default hooks with the file functions replaced.
QUENDERWICK_EXPORT SAHooks Hooks();

} // namespace DBFBufferedFile
