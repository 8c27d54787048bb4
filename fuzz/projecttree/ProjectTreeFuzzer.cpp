// libFuzzer entry of the project tree's record (the replay runs it through fuzz_replay as
// fuzz.projecttree).

#include "ProjectSectionFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzProjectTree(data, size); }
