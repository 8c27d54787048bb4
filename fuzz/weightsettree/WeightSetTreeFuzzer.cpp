// libFuzzer entry of the weight-set tree's record (the replay runs it through fuzz_replay as
// fuzz.weightsettree).

#include "ProjectSectionFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzWeightSetTree(data, size); }
