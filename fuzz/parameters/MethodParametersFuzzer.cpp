// libFuzzer entry of the method-parameter XML of a task tab (the replay runs it through fuzz_replay as
// fuzz.parameters).

#include "ProjectSectionFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzMethodParameters(data, size); }
