// libFuzzer entry of the GAL spatial-weight reader (the replay runs it through fuzz_replay as fuzz.gal).

#include "WeightFileFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzGalWeights(data, size); }
