// libFuzzer entry of the program's import of weight files (the replay runs it through fuzz_replay as
// fuzz.weightsimport).

#include "WeightFileFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzWeightsImport(data, size); }
