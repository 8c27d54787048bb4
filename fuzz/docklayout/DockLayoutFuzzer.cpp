// libFuzzer entry of the dock and tool-bar layout of a project file (the replay runs it through fuzz_replay
// as fuzz.docklayout).

#include "ProjectSectionFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzDockLayout(data, size); }
