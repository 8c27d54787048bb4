// libFuzzer entry of the variogram-model tree's record, checked against the open's pass over it (the replay runs it through fuzz_replay as
// fuzz.variogramtree).

#include "ProjectSectionFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzVariogramModelTree(data, size); }
