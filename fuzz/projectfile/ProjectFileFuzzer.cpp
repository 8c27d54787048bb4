// libFuzzer entry of the program's project reader, which opens the bytes in a running main window
// (the replay runs it through fuzz_replay as fuzz.projectfile).

#include "ProjectFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzProjectFile(data, size); }
