// libFuzzer entry of the dBASE importer (the replay runs it through fuzz_replay as fuzz.dbase).

#include "TableImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzDbfImport(data, size); }
