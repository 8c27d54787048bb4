// libFuzzer entry of the geodatabase import of the program (the replay runs it through fuzz_replay as
// fuzz.geodatabaseimport).

#include "TableImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzGeodatabaseImport(data, size); }
