// libFuzzer entry of the Gauss matrix (FMT) spatial-weight reader (the replay runs it through fuzz_replay as fuzz.fmt).

#include "WeightFileFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzFmtWeights(data, size); }
