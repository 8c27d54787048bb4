// libFuzzer entry of the shapefile import of the program (the replay runs it through fuzz_replay as
// fuzz.shapefileimport).

#include "TableImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzShapefileImport(data, size); }
