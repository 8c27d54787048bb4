// libFuzzer entry of the plug-in states of a project file (the replay runs it through fuzz_replay as
// fuzz.pluginstates).

#include "ProjectSectionFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPluginStates(data, size); }
