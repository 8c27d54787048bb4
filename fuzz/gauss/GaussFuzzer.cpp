// libFuzzer entry of the Gauss data set importer (the replay runs it through fuzz_replay as fuzz.gauss).

#include "TableImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzGaussImport(data, size); }
